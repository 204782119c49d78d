#pragma once
// A contact's photo: a sheet offers "Take photo", "Load from file" and, when the contact
// has a photo, "Original size". A picked image is stored as the contact's photo (PNG) and
// the contact cache follows; the present photo can be shown enlarged over the page, and a
// tap anywhere closes it. The camera needs the user's permission: denied or restricted
// access shows an alert instead of the camera.
//
// One shared instance keeps the last sheet's person and page; an open picker writes to
// the person it was opened for. Main thread only, with the main thread's address book.
#include <cstdint>
#include <memory>

#include "platform/media/picker/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"

namespace platform {
class Button;
class ImageView;
class ViewController;
}  // namespace platform

class ZVContactPhotoActionController : public platform::ActionSheetDelegate,
                                       public platform::ImagePickerControllerDelegate,
                                       public std::enable_shared_from_this<ZVContactPhotoActionController> {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    static constexpr double kPhotoHeight = 320;
    static constexpr double kPhotoInset = 20;
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kBackdropAlpha = 0.7;
    static constexpr const char* kCameraDeniedText =
        "您关闭了Zuvi电话的相机权限，无法进行拍照。可以在手机 > 设置 > 隐私 > 相机中开启权限。";

    static std::shared_ptr<ZVContactPhotoActionController> controller();

    void doContactPhotoActionByPersonIdPresentedBy(int32_t personId, const Page& page);
    // Whether the camera may be used; tells the user when it may not.
    bool checkCameraAuthorization();
    void getPhotoViaSourceType(platform::ImagePickerSourceType source);
    void showPhotoInOriginalSize();
    void hidePhoto();

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerResult& info) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    bool hasPhoto() const { return hasPhoto_; }
    int32_t personId() const { return personId_; }
    const std::shared_ptr<platform::ImageView>& photoView() const { return photoView_; }
    const std::shared_ptr<platform::Button>& pageSizeButton() const { return pageSizeButton_; }

private:
    void closePicker(platform::ImagePickerController& picker);

    std::shared_ptr<platform::ImageView> photoView_;
    std::shared_ptr<platform::Button> pageSizeButton_;
    bool hasPhoto_ = false;
    // Not owned: the page goes with its application.
    std::weak_ptr<platform::ViewController> presentingViewController_;
    int32_t personId_ = 0;
    // The person and page of the open picker, fixed when it opened.
    int32_t pickerPersonId_ = 0;
    std::weak_ptr<platform::ViewController> pickerPresenter_;
};
