#pragma once
// The button panel at the bottom of the calling screen, in two rows. The function row holds
// round buttons: call-back, mute and speaker during a free call. The second row holds the
// keypad button, the red hang-up button and, by the button set, the green accept button of
// a ringing call or the share and hide buttons of a call-back. Every press goes to the
// delegate (the calling screen); the panel itself opens only the share sheet and the
// try-call-back bubble. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
}
class VoipSimpleButton;

class CallFunctionButtonDelegate {
public:
    virtual ~CallFunctionButtonDelegate() = default;
    virtual void onShareButtonPressed() = 0;
    virtual void onHangupButtonPressed() = 0;
    virtual void onBackCallButtonPressed() = 0;
    virtual void onMuteButtonPressed() = 0;
    virtual void onSpeakerButtonPressed() = 0;
    virtual void onCloseButtonPressed() = 0;
    virtual void onKeyButtonPressed() = 0;
    virtual void onAccpetButtonPressed() = 0;
};

class CallFunctionButtons : public platform::View {
public:
    // Button sets.
    enum : int32_t { kTypeNone = 0, kTypeFreeCall = 1, kTypeBackCall = 2, kTypeIncoming = 3 };

    // A panel with an empty frame, added to the host view; the host places it by its size.
    static std::shared_ptr<CallFunctionButtons> initWithHostViewAndDelegate(
        const std::shared_ptr<platform::View>& host, std::weak_ptr<CallFunctionButtonDelegate> delegate);
    CallFunctionButtons();
    std::string className() const override { return "CallFunctionButtons"; }

    platform::Size size() const { return viewSize_; }
    void setType(int32_t type);
    // Fade the function row out (0.2 s) and in (0.5 s).
    void hideFirstLineFunctionButtons();
    void showFirstLineFunctionButtons();
    // The try-call-back bubble, when it is due and the call-back button shows.
    void checkToShowBackCallGuide();
    void removeBackCallGuideIfThere();

    // The panel's own reactions.
    void shareByTimeline();
    void onKeyButtonPressed();
    void onAcceptButtonPressed();

    // The steps of setType.
    void createMuteButton();
    void createSpeakerButton();
    void createShareButton();
    void createHideButton();
    void createBackCallButton();
    void createAcceptButton();
    void displayBackMuteSpeaker();
    void showBackCallStyle();
    void displayAcceptAndHangupButton();
    void hideAllButton();

    void disableKeybardButton();
    void disableHangupButton();

    int32_t currentType() const { return currentType_; }
    const std::shared_ptr<VoipSimpleButton>& backCallButton() const { return backCallButton_; }
    const std::shared_ptr<VoipSimpleButton>& speakerButton() const { return speakerButton_; }
    const std::shared_ptr<VoipSimpleButton>& muteButton() const { return muteButton_; }
    const std::shared_ptr<VoipSimpleButton>& shareButton() const { return shareButton_; }
    const std::shared_ptr<VoipSimpleButton>& hideButton() const { return hideButton_; }
    const std::shared_ptr<platform::Button>& hangupButton() const { return hangupButton_; }
    std::shared_ptr<platform::Button> closeButton() const { return closeButton_.lock(); }
    const std::shared_ptr<platform::Button>& acceptButton() const { return acceptButton_; }
    const std::shared_ptr<platform::Button>& keyboardButton() const { return keyboardButton_; }
    std::shared_ptr<platform::View> backCallGuide() const { return backCallGuide_.lock(); }
    const std::shared_ptr<platform::View>& firstLineView() const { return firstLineView_; }
    platform::Rect twoButtonLeftFrame() const { return twoButtonLeftFrame_; }
    platform::Rect twoButtonRightFrame() const { return twoButtonRightFrame_; }
    platform::Rect threeButtonLeftFrame() const { return threeButtonLeftFrame_; }
    platform::Rect threeButtonMiddleFrame() const { return threeButtonMiddleFrame_; }
    platform::Rect threeButtonRightFrame() const { return threeButtonRightFrame_; }
    platform::Rect hangupButtonFrame() const { return hangupButtonFrame_; }

    static constexpr const char* kBackCallGuideText = "用的不爽，试试回拨吧";
    static constexpr double kAcceptSlideDuration = 0.5;
    static constexpr double kHideRowDuration = 0.2;
    static constexpr double kShowRowDuration = 0.5;

private:
    void build();
    std::shared_ptr<VoipSimpleButton> makeRoundButton(const platform::Rect& frame, const std::string& glyph,
                                                      const std::string& pressedGlyph, const std::string& caption,
                                                      bool toggle);
    std::weak_ptr<CallFunctionButtons> weakSelf();

    int32_t currentType_ = kTypeNone;
    std::shared_ptr<VoipSimpleButton> backCallButton_, speakerButton_, muteButton_, shareButton_, hideButton_;
    std::shared_ptr<platform::Button> hangupButton_;
    std::weak_ptr<platform::Button> closeButton_;
    std::shared_ptr<platform::Button> acceptButton_;
    std::shared_ptr<platform::Button> keyboardButton_;
    std::weak_ptr<CallFunctionButtonDelegate> delegate_;
    std::weak_ptr<platform::View> hostView_;
    std::weak_ptr<platform::View> backCallGuide_;
    std::shared_ptr<platform::View> firstLineView_;
    platform::Rect twoButtonLeftFrame_, twoButtonRightFrame_;
    platform::Rect threeButtonLeftFrame_, threeButtonMiddleFrame_, threeButtonRightFrame_;
    platform::Rect hangupButtonFrame_;
    platform::Size viewSize_;
    double secondRowY_ = 0;
    double buttonSize_ = 0;
};
