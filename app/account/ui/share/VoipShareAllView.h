#pragma once
// The free-call share sheet: a heading, a grid of share targets (WeChat chat, moments, QQ,
// Qzone, SMS, clipboard), a separator and a cancel button on a board that slides up over
// the dimmed screen. A target hands the share to the sharing helpers (FunctionUtilityShare)
// with its channel codes; the sheet stays open until cancelled or tapped above the board.
// Without a title it shares the standing invitation; with one, the caller's title, message
// and link, the invitation query added to the link. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/ui/share/ShareBoardView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// One share target: its glyph, caption, glyph colours (palette names) and code 0 to 5.
struct ShareButtonObject {
    std::string buttonTitle, labelTitle, normalColor, hlColor;
    int32_t tag = 0;
};

class ShareScrollButtonViewDelegate {
public:
    virtual ~ShareScrollButtonViewDelegate() = default;
    virtual void clickOnButton(int tag) = 0;
};

// One target: the icon-font glyph button over its caption.
class ShareButtonTitleView : public platform::View {
public:
    static std::shared_ptr<ShareButtonTitleView> initWithFrameAndButtonTitleAndLabelTitleAndTag(
        const platform::Rect& frame, const std::string& buttonTitle, const std::string& labelTitle, int tag);
    using View::View;
    std::string className() const override { return "ShareButtonTitleView"; }
    void setDelegate(ShareScrollButtonViewDelegate* delegate) { delegate_ = delegate; }
    void clickButton();
    const std::shared_ptr<platform::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<platform::Label>& shareLabel() const { return shareLabel_; }

private:
    std::shared_ptr<platform::Button> shareButton_;
    std::shared_ptr<platform::Label> shareLabel_;
    ShareScrollButtonViewDelegate* delegate_ = nullptr;  // the grid, which outlives its targets
};

// The grid: four targets a row, 100 points (scaled) apart.
class shareScrollButtonView : public platform::View, public ShareScrollButtonViewDelegate {
public:
    static std::shared_ptr<shareScrollButtonView> initWithFrameAndButtonArray(
        const platform::Rect& frame, const std::vector<ShareButtonObject>& buttons);
    using View::View;
    std::string className() const override { return "shareScrollButtonView"; }
    void setShareDelegate(std::weak_ptr<ShareScrollButtonViewDelegate> delegate) {
        shareDelegate_ = std::move(delegate);
    }
    void clickOnButton(int tag) override;
    const std::vector<std::shared_ptr<ShareButtonTitleView>>& targets() const { return targets_; }

private:
    std::weak_ptr<ShareScrollButtonViewDelegate> shareDelegate_;
    std::vector<std::shared_ptr<ShareButtonTitleView>> targets_;
};

class VoipShareAllView : public ShareBoardView, public ShareScrollButtonViewDelegate {
public:
    using Text = std::optional<std::string>;
    // The standing invitation.
    static std::shared_ptr<VoipShareAllView> initWithFrame(const platform::Rect& frame);
    static std::shared_ptr<VoipShareAllView> initWithFrameTitleMsgUrl(const platform::Rect& frame, const Text& title,
                                                                      const Text& msg, const Text& url);
    // Only the targets whose keys the list names ("wechat", "timeline", "qq", "qzone",
    // "sms", "clipboard"); all of them when none matches.
    static std::shared_ptr<VoipShareAllView> initWithFrameTitleMsgUrlButtonArray(
        const platform::Rect& frame, const Text& title, const Text& msg, const Text& url,
        const std::vector<std::string>& buttonArray);
    // A sheet over the whole screen on the top page of the application's navigation.
    static std::shared_ptr<VoipShareAllView> shareWithTitleMsgUrlImageUrlAndFrom(const Text& title, const Text& msg,
                                                                                 const Text& url, const Text& imageUrl,
                                                                                 const Text& from);

    explicit VoipShareAllView(const platform::Rect& frame) : ShareBoardView(frame) {}
    std::string className() const override { return "VoipShareAllView"; }

    void setHeadTitle(const std::string& title);
    void setFromWhere(const Text& from) { fromWhere_ = from; }
    void setMsgPhone(const Text& phone) { msgPhone_ = phone; }
    void setImageUrl(const Text& url) { imageUrl_ = url; }
    const Text& fromWhere() const { return fromWhere_; }
    const Text& msgPhone() const { return msgPhone_; }
    const Text& imageUrl() const { return imageUrl_; }

    void clickOnButton(int tag) override;
    void removeShareView() override { showOutAnimation(); }
    void shareByWeixin();
    void shareByWeixinTimeLine();
    void shareByQQ();
    void shareByQZone();
    void clickSms();
    void pasteBoard();

    // The targets shown, in code order.
    std::vector<ShareButtonObject> getButtonArray() const;
    static std::vector<ShareButtonObject> generateAllButton();
    // The grid's height: one row (70, scaled) for up to four targets shown, else two (170).
    double getButtonArrayHeight() const;

    const std::shared_ptr<platform::Label>& waitNumberLabel() const { return waitNumberLabel_; }
    const std::shared_ptr<shareScrollButtonView>& grid() const { return grid_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }

private:
    void build();
    // The target's link: the caller's link or the invitation page, with the invitation query.
    std::string linkFor(const std::string& tempId, const std::string& share) const;

    Text title_, msg_, url_;
    std::vector<std::string> buttonArray_;
    Text fromWhere_, msgPhone_, imageUrl_;
    std::shared_ptr<platform::Label> waitNumberLabel_;
    std::shared_ptr<shareScrollButtonView> grid_;
    std::shared_ptr<platform::Button> cancelButton_;
};
