#pragma once
// The phone-number login page: the user types a mainland mobile number, asks for a code by
// SMS (after the first count-down also by a voice call), types the code and submits. Code
// and registration requests run on the service-request queue and hand their results back
// synchronously to the main queue; after a registration the login contract's network
// follow-up runs on that queue too, and its code stands for the registration's. Every
// outcome shows in the one information line. Only the login contract opens the page. Main
// thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/TimerTicker.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace platform
class CustomInputTextFiled;
class CustomUILabel;
class HeaderBar;
class ZVHeaderButton;

class CommnonLoginViewController : public FennickViewController,
                                   public platform::TextFieldDelegate,
                                   public TimerTickerDelegate {
public:
    using NetBlock = std::function<int()>;
    using UiBlock = std::function<void()>;

    static constexpr const char* kDefaultInfoText = "绑定手机号，更多精彩等着你";
    static constexpr int kCountDownSeconds = 60;

    // Makes the page with the callbacks and the pre-information (not yet shown).
    static std::shared_ptr<CommnonLoginViewController> makeWithPreInfo(
        const std::optional<platform::Value::Dictionary>& preInfo, NetBlock netBlock, UiBlock uiBlock);
    // As makeWithPreInfo, and pushes it animated on the root navigation controller; returns it.
    static std::shared_ptr<CommnonLoginViewController> loginWithPreInfoSuccessNetBlockSuccessUIBlock(
        const std::optional<platform::Value::Dictionary>& preInfo, NetBlock netBlock, UiBlock uiBlock);
    CommnonLoginViewController() : FennickViewController(PageView::Own) {}
    ~CommnonLoginViewController() override;
    std::string className() const override { return "CommnonLoginViewController"; }

    // The number the number field shows when the view is built (at once when it is built
    // already).
    void setRegisterNumber(const std::string& number);

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;

    bool textFieldShouldChangeCharactersInRange(platform::TextField& field, platform::text::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField&) override { return true; }
    void onTimerTicker(int count) override;
    void onTimerStop() override;

    // Actions.
    void gotoBack() override;
    void onSMSButtonPressed();
    void askVoiceVerifyCode();
    void onSubmitPressed();
    void clearInput();
    // Result handlers (main thread).
    void notifyVerifyResult(int result, const std::string& type);
    void notifyRegisterResult(int result);
    void changeIndicatorText(const std::string& text, bool isError);

    // Input rules.
    static bool isPureInt(const std::string& text);
    static bool checkNumber(const std::string& text);
    static bool checkNumberHard(const std::string& text);
    static bool isOtherCountryNumber(const std::string& text);

    const std::shared_ptr<CustomInputTextFiled>& numberField() const { return numberFiled_; }
    const std::shared_ptr<CustomInputTextFiled>& verifyField() const { return verifiFiled_; }
    const std::shared_ptr<platform::Label>& indicatorLabel() const { return indicatorLabel_; }
    const std::shared_ptr<platform::Button>& verifyButton() const { return verifyButton_; }
    const std::shared_ptr<platform::Button>& submitButton() const { return submitButton_; }
    const std::shared_ptr<CustomUILabel>& smsButton() const { return smsButton_; }
    const std::shared_ptr<platform::Button>& clearButton() const { return clearButton_; }
    const std::shared_ptr<platform::Label>& secondCountLabel() const { return secondCountLabel_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& daisy() const { return daisy_; }
    const std::string& infoText() const { return infoText_; }
    int authcodeCount() const { return getAuthcodeCount_; }

private:
    std::shared_ptr<ZVHeaderButton> backBtn_;
    std::shared_ptr<CommnonLoginViewController> self();
    std::string origin() const;
    void recordForKeyForValue(const std::string& key, const std::string& value);
    void setAllButtonEnabled(bool enabled);
    void changeHeadBarStyle();
    void checkIndicatorText();
    void checkInputNumber();
    void checkInputCode();
    void uiChangesOnAskCode();
    void startSMSVerification();
    void startVoiceVerification();
    void startExperience();
    void setRequestEnabled(bool enabled);
    void resignFields();

    std::shared_ptr<CustomInputTextFiled> numberFiled_, verifiFiled_;
    std::shared_ptr<platform::Label> indicatorLabel_;
    std::shared_ptr<platform::Button> verifyButton_;
    std::shared_ptr<platform::ActivityIndicatorView> daisy_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<CustomUILabel> smsButton_;
    std::shared_ptr<platform::Button> clearButton_, fakeClearButton_;
    std::shared_ptr<platform::Label> secondCountLabel_;
    std::string defaultNumberString_;
    bool successInput_ = false;
    int getAuthcodeCount_ = 0;
    std::string lastInputNumber_, lastInputCode_;
    NetBlock netBlock_;
    UiBlock uiBlock_;
    std::string infoText_;
    std::optional<platform::Value::Dictionary> preInfo_;
};
