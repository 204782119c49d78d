#pragma once
// The sheet that slides up just before an outgoing call: who is called, whether the number
// belongs to a product user (or an invitation), the in-call advertisement when one is
// ready, and the choice between a free call, a normal call and cancelling. For numbers
// that cannot be called free the free-call button is disabled with the reason (types 2, 3,
// 5) or absent (type 6); for every type but 0 and 4 the normal call goes out by itself
// after a three-second count-down unless the user answered. Before a free call it asks
// for the microphone, for a landline's area code (type 4), warns once about numbers
// beginning 17 and about a poor network when call-back cannot take over.
//
// Every answer that ends without a call tells the delegate onClickCancelButton, once.
// Main thread.
#include <memory>
#include <string>

#include "app/calling/ui/popups/FreeCallDelegates.h"
#include "platform/ui/View.h"

class CallLogDataModel;
class CallCommercialCell;
class VoipLandlineAddZoneView;
namespace platform {
class Button;
class Label;
class Timer;
}  // namespace platform

class VoipCallPopUpView : public platform::View, public VoipLandlineAddZoneViewDelegate {
public:
    // Number types, as the call path assigns them.
    enum Type {
        kFree = 0,
        kSeventeen = 1,
        kRestrictedRegion = 2,
        kAbroad = 3,
        kLandline = 4,
        kService = 5,
        kNoFree = 6
    };

    VoipCallPopUpView(const platform::Rect& frame, std::shared_ptr<CallLogDataModel> callLog, int type);
    ~VoipCallPopUpView() override;
    std::string className() const override { return "VoipCallPopUpView"; }
    // Builds the board, starts the count-down when due and slides the board in; runs once,
    // when the chooser is first put on screen (or called earlier).
    void show();
    void didMoveToSuperview() override;

    void setDelegate(VoipCallPopUpViewDelegate* delegate) { delegate_ = delegate; }
    // A delegate the view keeps for as long as it lives: the answers of the one call it
    // was shown for.
    void keepDelegate(std::shared_ptr<VoipCallPopUpViewDelegate> delegate) {
        delegate_ = delegate.get();
        keptDelegate_ = std::move(delegate);
    }
    const std::string& number() const { return number_; }
    void setNumber(const std::string& number) { number_ = number; }
    const std::shared_ptr<CallLogDataModel>& callLog() const { return callLog_; }
    int type() const { return type_; }
    bool freeCallEnabled() const;

    // The buttons' actions.
    void judgeOnClickFreeCallButton();
    void onClickNormalCallButton();
    void onClickInviteButton();
    void removeShareView();

    // The area-code pop-up's answers.
    void sureButtonAction(const std::string& number) override;
    void cancelButtonAction() override;

    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    // What is on the board (null when absent).
    const std::shared_ptr<platform::View>& board() const { return callBoard_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Button>& freeCallButton() const { return freeCallButton_; }
    const std::shared_ptr<platform::Button>& normalCallButton() const { return normalCallButton_; }
    const std::shared_ptr<platform::Button>& inviteButton() const { return inviteButton_; }
    const std::shared_ptr<platform::Label>& userTag() const { return userTag_; }
    const std::shared_ptr<CallCommercialCell>& commercialCell() const { return commercialCell_; }
    const std::shared_ptr<VoipLandlineAddZoneView>& zoneView() const { return zoneView_; }
    // Seconds left of the count-down; 0 when none runs.
    int ticksLeft() const { return tick_; }
    bool hasClick() const { return hasClick_; }

private:
    void startFreeCall();
    void judgeOnClickFreeCallButtonThroughLandline();
    void checkSeventeen();
    void onClickFreeCallButton();
    void alert17Error();
    void alertBadNetwork();
    void alertMicrophoneDenied();
    void showTickerToCall();
    void calculateTicker();
    void showTicker(int seconds);
    void stopTicker();
    void endWithoutCall();
    std::shared_ptr<VoipCallPopUpView> self();

    VoipCallPopUpViewDelegate* delegate_ = nullptr;
    std::shared_ptr<VoipCallPopUpViewDelegate> keptDelegate_;
    std::shared_ptr<CallLogDataModel> callLog_;
    std::string number_;
    std::string userName_;
    int type_ = kNoFree;
    int tick_ = 0;
    bool hasClick_ = false;
    bool onTouchMove_ = false;
    bool cancelTold_ = false;
    std::shared_ptr<platform::View> callBoard_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::Button> freeCallButton_;
    std::shared_ptr<platform::Button> normalCallButton_;
    std::shared_ptr<platform::Button> inviteButton_;
    std::shared_ptr<platform::Label> userTag_;
    std::shared_ptr<platform::Label> tickerLabel_;
    std::shared_ptr<CallCommercialCell> commercialCell_;
    std::shared_ptr<VoipLandlineAddZoneView> zoneView_;
    std::shared_ptr<platform::Timer> timer_;
};
