#pragma once
// The phone's image picker, presented modally: the photo library or the camera, as the
// caller chose and as the device has them (a device setting). The person of the phone
// (the device side) picks an image, given as a PNG or JPEG file, or cancels; the
// delegate hears either. With editing allowed the picked image is also the edited one
// (the simulated phone has no cropping). Main thread only.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace platform {

class Image;
class ImagePickerController;

enum class ImagePickerSourceType : int { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

struct ImagePickerResult {
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;  // null unless editing was allowed
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerResult& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;
    ~ImagePickerController() override;
    std::string className() const override { return "ImagePickerController"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType source);

    ImagePickerSourceType sourceType() const { return source_; }
    void setSourceType(ImagePickerSourceType source) { source_ = source; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    // Referred to, not owned.
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // Device side: which sources the phone has (both by default), the picker on screen,
    // and the user's answer to it. pickImageFile is false (and nothing is told) when no
    // picker shows or the file is no image.
    static void setSourceTypeAvailable(ImagePickerSourceType source, bool available);
    static std::shared_ptr<ImagePickerController> presented();
    static bool pickImageFile(const std::string& path);
    static bool tapCancel();
    static void resetForTesting();

private:
    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace platform
