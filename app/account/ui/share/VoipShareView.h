#pragma once
// The pop-up that invites the other party of a call to free calls: over the dimmed screen
// a white board slides up with the two-coloured invitation line, three round buttons
// (SMS, WeChat, QQ) with captions and a cancel button. Each button sends the user's
// invitation link, marked with its channel code, and records the share with the pop-up's
// origin; the pop-up stays open until cancelled or tapped above the board. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "app/account/ui/share/ShareBoardView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class VoipShareView : public ShareBoardView {
public:
    // Builds the pop-up over the frame and starts the show animation.
    static std::shared_ptr<VoipShareView> initWithFrame(const platform::Rect& frame);
    explicit VoipShareView(const platform::Rect& frame) : ShareBoardView(frame) {}
    std::string className() const override { return "VoipShareView"; }

    void setFromWhere(const std::string& from) { fromWhere_ = from; }
    void setMsgPhone(const std::optional<std::string>& phone) { msgPhone_ = phone; }
    const std::string& fromWhere() const { return fromWhere_; }
    const std::optional<std::string>& msgPhone() const { return msgPhone_; }

    void clickSms();
    void shareByWeixin();
    void shareByQQ();
    void removeShareView() override { showOutAnimation(); }

    const std::shared_ptr<platform::Label>& waitNumberLabel() const { return waitNumberLabel_; }
    const std::shared_ptr<platform::Button>& smsButton() const { return smsButton_; }
    const std::shared_ptr<platform::Button>& wechatButton() const { return wechatButton_; }
    const std::shared_ptr<platform::Button>& qqButton() const { return qqButton_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }

private:
    void build();
    std::string fromWhere_;
    std::optional<std::string> msgPhone_;
    std::shared_ptr<platform::Label> waitNumberLabel_;
    std::shared_ptr<platform::Button> smsButton_, wechatButton_, qqButton_, cancelButton_;
};
