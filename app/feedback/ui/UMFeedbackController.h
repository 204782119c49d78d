#pragma once
// The conversation with support: the messages of the feedback manager as bubbles (the
// user's on the right, support's on the left), an input bar that sends text, photos from
// the camera or the photo library, a tap that resends a failed message or opens a
// reply's link, replies fetched on opening and then every 10 s on Wi-Fi (every hour
// otherwise), and the contact pop-up after successful sends until the user answers it
// once or declines it three times.
//
// The polling timer holds the page weakly and stops whenever the page leaves the
// navigation stack or goes away. Every block handed to the manager holds the page weakly.
// Main thread only.
#include <map>
#include <memory>
#include <string>

#include "app/feedback/ui/UserInfoCollectView.h"
#include "platform/foundation/Value.h"
#include "platform/media/picker/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class Label;
class Timer;
}  // namespace platform

class CustomInputTextFiled;
class HeaderBar;
class UMFeedbackMessage;
class ZVHeaderButton;

class UMFeedbackController : public FennickViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::TextFieldDelegate,
                             public platform::ActionSheetDelegate,
                             public platform::ImagePickerControllerDelegate,
                             public UserInfoCollectDelegate {
public:
    static constexpr double kWifiPollInterval = 10;
    static constexpr double kMobilePollInterval = 3600;
    static constexpr const char* kCameraDeniedKey =
        "您关闭了Zuvi电话的相机权限，无法进行拍照。可以在手机 > 设置 > 隐私 > 相机中开启权限。";
    static constexpr const char* kNoCameraLog = "模拟其中无法打开照相机,请在真机中使用";

    UMFeedbackController() : FennickViewController(PageView::Own) {}
    ~UMFeedbackController() override;
    std::string className() const override { return "UMFeedbackController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Table.
    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    platform::Size getContentSize(int row);

    // Input.
    void textChange();
    bool textFieldShouldReturn(platform::TextField&) override;
    void sendButtonClick();
    void openMenu();
    void actionSheetClickedButtonAtIndex(platform::ActionSheet&, int index) override;
    void actionSheetDidDismissWithButtonIndex(platform::ActionSheet&, int index) override;
    void takePhoto();
    void localPhoto();
    bool checkCameraAuthorization();
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerResult& info) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    // The image redrawn at its size times the scale, one pixel a point.
    static std::shared_ptr<platform::Image> scaleImageToScale(const std::shared_ptr<platform::Image>& image,
                                                              double scale);

    void reloadData(bool animated);
    // Asks the feedback manager for replies; the page shows them when it tells of new ones.
    void getRemoteData();
    void repliesArrived();
    void popUpUserInfoCollectView();
    void sureButtonAction(const std::string& text) override;
    void cancelButtonAction() override;

    void keyboardWillShow(const platform::Value& userInfo);
    void keyboardWillHide(const platform::Value& userInfo);
    void dismissKeyboard();
    void gotoBack() override;

    const std::shared_ptr<platform::TableView>& messageListView() const { return messageListView_; }
    const std::shared_ptr<CustomInputTextFiled>& textField() const { return textField_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<platform::Button>& addImageButton() const { return addImageButton_; }
    const std::shared_ptr<platform::View>& toolBottomBar() const { return toolBottomBar_; }
    const std::shared_ptr<UserInfoCollectView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    double keyboardHeight() const { return keyboardHeight_; }

private:
    std::weak_ptr<UMFeedbackController> weakSelf();
    void stopTimer();
    void removeUserInfoView();
    void slideForKeyboard(double delta, double duration);

    double keyboardHeight_ = 0;
    bool isKeyboardShow_ = false;
    bool dataOpened_ = false;
    std::shared_ptr<platform::Timer> timer_;
    std::map<std::string, platform::Size> sizeList_;
    std::shared_ptr<platform::View> toolBottomBar_;
    std::shared_ptr<platform::Button> sendButton_, addImageButton_;
    std::shared_ptr<CustomInputTextFiled> textField_;
    std::shared_ptr<platform::TableView> messageListView_;
    std::shared_ptr<UserInfoCollectView> userInfoView_;
    std::shared_ptr<platform::ActionSheet> sheet_;
};
