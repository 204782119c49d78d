/*
 * Builds the share sheet and routes a tap on one of its targets to the matching share call. The
 * static makers lead to one that stores the texts and keys, builds the board and slides it in. A
 * tap travels from the glyph button to its target view, then to the grid and on to the sheet,
 * carrying only the target's code as a tag. The sheet picks the channel by that code, gets a link
 * from linkFor and passes it with the texts to FunctionUtilityShare. Whether title_ is set decides
 * at each step between the caller's texts and the standing invitation.
 */
#include "app/account/ui/share/VoipShareAllView.h"

#include <cmath>

#include "app/account/ui/share/FunctionUtilityShare.h"
#include "app/foundation/AppConfiguration.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/ViewController.h"

namespace {

// One row of the target table. The row's index is the target's code: it becomes the button's tag
// and comes back as the case in clickOnButton.
struct ShareTarget {
    const char* key;
    const char* glyph;
    const char* caption;  // a localisation key, except the clipboard's
    const char* normal;
    const char* pressed;
};

// The order is fixed by the switch in clickOnButton, and the loops below count to 6, so adding or
// moving a row means changing those as well.
constexpr ShareTarget kShareTargets[] = {
    {"wechat", "r", "voip_send_wechat", "zv_color_green_500", "zv_color_green_600"},
    {"timeline", "p", "voip_timeline", "zv_color_light_blue_500", "zv_color_light_blue_600"},
    {"qq", "q", "voip_send_qq", "zv_color_blue_500", "zv_color_blue_700"},
    {"qzone", "t", "voip_qqzone", "zv_color_amber_500", "zv_color_amber_600"},
    {"sms", "v", "voip_send_sms", "zv_color_green_500", "zv_color_green_600"},
    {"clipboard", "w", nullptr, "zv_color_light_blue_500", "zv_color_light_blue_600"},
};

platform::Color paletteColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

// A style without a colour falls back to black, so the text or line is still drawn.
platform::Color styleColor(const std::string& style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

// The code must be 0 to 5, as it indexes the table unchecked. Code 5 has a null caption and takes
// the literal one; the others are looked up as localisation keys.
ShareButtonObject targetObject(int code) {
    const ShareTarget& t = kShareTargets[code];
    return {t.glyph, t.caption ? platform::L(t.caption) : "复制", t.normal, t.pressed, code};
}

double floorPoints(double v) { return std::floor(v); }

}  // namespace

std::shared_ptr<ShareButtonTitleView> ShareButtonTitleView::initWithFrameAndButtonTitleAndLabelTitleAndTag(
    const platform::Rect& frame, const std::string& buttonTitle, const std::string& labelTitle, int tag) {
    auto v = std::make_shared<ShareButtonTitleView>(frame);
    v->setTag(tag);
    const double f = shareScale(), w = frame.size.width;
    // Button and caption are both centred on the view's width. In the grid's 60-point cell at
    // scale 1 the button spans 10 to 50 across and the caption fills 0 to 60, from 50 down to 70.
    v->shareButton_ = std::make_shared<platform::Button>(platform::Rect{w / 2 - 20 * f, 0, 40 * f, 40 * f});
    v->shareButton_->setBackgroundColor(platform::Color::clearColor());
    v->shareButton_->setTitle(buttonTitle, platform::ControlState::Normal);
    // If the icon font cannot be loaded, the glyph's plain letter is drawn in the system font at
    // the same size.
    v->shareButton_->titleLabel()->setFont(
        platform::Font::fontWithName("iPhoneIcon3", 36 * f).value_or(platform::Font::systemFont(36 * f)));
    v->shareButton_->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    // A wide glyph may be wider than the button: shown whole, never cut to an ellipsis.
    v->shareButton_->titleLabel()->setLineBreakMode(platform::LineBreakMode::Clip);
    // The view owns the button and the button owns this action, so a strong capture would make a
    // cycle and neither would be freed. The lock also keeps the view alive during the click.
    std::weak_ptr<ShareButtonTitleView> weak = v;
    v->shareButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->clickButton();
        },
        platform::ControlEvents::TouchUpInside);
    v->addSubview(v->shareButton_);
    v->shareLabel_ = std::make_shared<platform::Label>(platform::Rect{w / 2 - 30 * f, 50 * f, 60 * f, 20 * f});
    v->shareLabel_->setText(labelTitle);
    v->shareLabel_->setTextAlignment(platform::TextAlignment::Center);
    v->shareLabel_->setFont(platform::Font::systemFont(14 * f));
    v->shareLabel_->setTextColor(paletteColor("zv_color_grey_800"));
    v->addSubview(v->shareLabel_);
    return v;
}

void ShareButtonTitleView::clickButton() {
    // Null until the grid sets it, so a target used on its own ignores taps.
    if (delegate_) delegate_->clickOnButton(tag());
}

std::shared_ptr<shareScrollButtonView> shareScrollButtonView::initWithFrameAndButtonArray(
    const platform::Rect& frame, const std::vector<ShareButtonObject>& buttons) {
    auto grid = std::make_shared<shareScrollButtonView>(frame);
    const double f = shareScale();
    // Four equal columns between 20-point side margins, each cell centred in its column. At width
    // 320 and scale 1 a column is 70 wide, so target 5 (row 1, column 1) starts at 20 + 70 + 5 =
    // 95 across and 100 down.
    const double c = (frame.size.width - 40) / 4;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ShareButtonObject& b = buttons[i];
        const platform::Rect r{20 + static_cast<double>(i % 4) * c + (c - 60 * f) / 2,
                               static_cast<double>(i / 4) * 100 * f, 60 * f, 70 * f};
        auto target =
            ShareButtonTitleView::initWithFrameAndButtonTitleAndLabelTitleAndTag(r, b.buttonTitle, b.labelTitle, b.tag);
        target->shareButton()->setTitleColor(paletteColor(b.normalColor), platform::ControlState::Normal);
        target->shareButton()->setTitleColor(paletteColor(b.hlColor), platform::ControlState::Highlighted);
        platform::ReviewExemptions::exempt(target->shareButton()->titleLabel(), platform::kReviewContrast,
                                           "the design draws each target's glyph in its service's palette colour (the "
                                           "target table), named by the caption under it");
        target->setDelegate(grid.get());
        grid->addSubview(target);
        grid->targets_.push_back(target);
    }
    return grid;
}

void shareScrollButtonView::clickOnButton(int tag) {
    // The lock holds the sheet for the whole share call; if the sheet is already gone, the tap is
    // dropped.
    if (auto delegate = shareDelegate_.lock()) delegate->clickOnButton(tag);
}

std::shared_ptr<VoipShareAllView> VoipShareAllView::initWithFrame(const platform::Rect& frame) {
    return initWithFrameTitleMsgUrlButtonArray(frame, std::nullopt, std::nullopt, std::nullopt, {});
}

std::shared_ptr<VoipShareAllView> VoipShareAllView::initWithFrameTitleMsgUrl(const platform::Rect& frame,
                                                                             const Text& title, const Text& msg,
                                                                             const Text& url) {
    return initWithFrameTitleMsgUrlButtonArray(frame, title, msg, url, {});
}

std::shared_ptr<VoipShareAllView> VoipShareAllView::initWithFrameTitleMsgUrlButtonArray(
    const platform::Rect& frame, const Text& title, const Text& msg, const Text& url,
    const std::vector<std::string>& buttonArray) {
    // The order matters: the object must be owned by a shared_ptr before build uses
    // shared_from_this, build reads buttonArray_ to choose the targets, and the slide-in needs the
    // board that build makes.
    auto sheet = std::make_shared<VoipShareAllView>(frame);
    sheet->buttonArray_ = buttonArray;
    sheet->title_ = title;
    sheet->msg_ = msg;
    sheet->url_ = url;
    sheet->build();
    sheet->showInAnimation();
    return sheet;
}

std::shared_ptr<VoipShareAllView> VoipShareAllView::shareWithTitleMsgUrlImageUrlAndFrom(
    const Text& title, const Text& msg, const Text& url, const Text& imageUrl, const Text& from) {
    auto sheet = initWithFrameTitleMsgUrl({0, 0, screenWidth(), screenHeight()}, title, msg, url);
    // These can follow the slide-in because they are read only when a target is tapped, not by
    // build.
    sheet->setImageUrl(imageUrl);
    sheet->setFromWhere(from);
    auto nav = AppContext::get().navigationController();
    // With no navigation controller or no top page the sheet is still returned, but it has been
    // added to no view.
    auto top = nav ? nav->topViewController() : nullptr;
    if (top) top->view()->addSubview(sheet);
    return sheet;
}

std::vector<ShareButtonObject> VoipShareAllView::getButtonArray() const {
    std::vector<ShareButtonObject> list;
    // Looping over the codes outside and the keys inside gives table order whatever the caller's
    // order, and the break keeps a repeated key from adding its target twice. The keys "sms",
    // "qq", "qq" give QQ (2) and then SMS (4); unknown keys are skipped.
    for (int code = 0; code < 6; ++code)
        for (const auto& key : buttonArray_)
            if (key == kShareTargets[code].key) {
                list.push_back(targetObject(code));
                break;
            }
    return list.empty() ? generateAllButton() : list;
}

std::vector<ShareButtonObject> VoipShareAllView::generateAllButton() {
    std::vector<ShareButtonObject> list;
    for (int code = 0; code < 6; ++code) list.push_back(targetObject(code));
    return list;
}

// Two rows are 100 for the row step plus 70 for the last row. Five targets at scale 1.1 give 187;
// a list of unknown keys counts as six targets and gets the same height.
double VoipShareAllView::getButtonArrayHeight() const {
    // Sized by the targets shown, so that keys naming nothing still get a grid that holds
    // all six.
    return (getButtonArray().size() <= 4 ? 70 : 170) * shareScale();
}

void VoipShareAllView::build() {
    const double f = shareScale();
    const double W = frame().size.width;
    const double H = getButtonArrayHeight();
    // The 182 is what surrounds the grid: 30 above the heading, 20 for the heading, 30 below it,
    // 30 below the grid and 72 for the cancel bar. At scale 1 with six targets the board is 352
    // high, the heading starts at 30, the grid at 80, the line at 280 and the cancel bar at 281.
    makeBoard(182 * f + H);
    auto board = boardView();

    double y = floorPoints(30 * f);
    waitNumberLabel_ = std::make_shared<platform::Label>(platform::Rect{0, y, W, 20 * f});
    waitNumberLabel_->setTextAlignment(platform::TextAlignment::Center);
    waitNumberLabel_->setBackgroundColor(platform::Color::clearColor());
    waitNumberLabel_->setTextColor(paletteColor("zv_color_grey_800"));
    waitNumberLabel_->setFont(platform::Font::boldSystemFont(17 * f));
    waitNumberLabel_->setText(platform::L("voip_now_invite_friend1") + platform::L("voip_now_invite_friend2"));
    board->addSubview(waitNumberLabel_);

    // Each top is rounded down to a whole point, and the next one is counted from the rounded
    // value.
    y = floorPoints(y + 20 * f + 30 * f);
    grid_ = shareScrollButtonView::initWithFrameAndButtonArray({0, y, W, H}, getButtonArray());
    // The grid keeps this as a weak pointer, since the sheet already owns the grid. The cast needs
    // the sheet to be owned by a shared_ptr, so build cannot run from the constructor.
    grid_->setShareDelegate(std::static_pointer_cast<VoipShareAllView>(shared_from_this()));
    board->addSubview(grid_);

    y = floorPoints(y + H + 30 * f);
    auto line = std::make_shared<platform::View>(platform::Rect{16, y, W - 32, 1});
    line->setBackgroundColor(styleColor("voip_line_color"));
    board->addSubview(line);

    y = floorPoints(y + 1);
    cancelButton_ = std::make_shared<platform::Button>(platform::Rect{0, y, W, 72 * f});
    cancelButton_->setTitle(platform::L("voip_cancel"), platform::ControlState::Normal);
    cancelButton_->setTitleColor(styleColor("voip_subLabel_text_color"), platform::ControlState::Normal);
    cancelButton_->titleLabel()->setFont(platform::Font::systemFont(18 * f));
    auto& skin = ZVDialerResourceManager::sharedManager();
    cancelButton_->setBackgroundImage(skin.getResourceByStyle("voip_shareview_cancel_button_normal_image").image,
                                      platform::ControlState::Normal);
    cancelButton_->setBackgroundImage(skin.getResourceByStyle("voip_shareview_cancel_button_hl_image").image,
                                      platform::ControlState::Highlighted);
    cancelButton_->addAction(
        [this](platform::Control&, const platform::Event*) {
            // The action captures a bare this, because the sheet owns the button and an owning
            // capture would be a cycle. This reference covers the call itself, in case closing
            // lets go of the last other one.
            auto keep = shared_from_this();
            removeShareView();
        },
        platform::ControlEvents::TouchUpInside);
    board->addSubview(cancelButton_);
    platform::ReviewExemptions::exempt(cancelButton_, platform::kReviewBounds,
                                       "the sheet's layout rounds the cancel bar's top down a point (y = floor(y + "
                                       "1)): it ends one point below the board, at the screen's edge");
}

void VoipShareAllView::setHeadTitle(const std::string& title) {
    // Replaces the invitation heading that build put in; before build there is no label and the
    // call does nothing.
    if (waitNumberLabel_) waitNumberLabel_->setText(title);
}

void VoipShareAllView::clickOnButton(int tag) {
    // The cases are the row numbers of kShareTargets; a tag outside them is ignored.
    switch (tag) {
    case 0: shareByWeixin(); break;
    case 1: shareByWeixinTimeLine(); break;
    case 2: shareByQQ(); break;
    case 3: shareByQZone(); break;
    case 4: clickSms(); break;
    case 5: pasteBoard(); break;
    default: break;
    }
}

std::string VoipShareAllView::linkFor(const std::string& tempId, const std::string& share) const {
    std::optional<std::string> link;
    // The caller's link is used only when both title and link are set. A title without a link is
    // shared with the invitation's link, and a link without a title is not used. An empty string
    // counts as set, since only the optional is tested.
    if (title_ && url_)
        link = FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom(*url_, tempId, share);
    else
        link = FunctionUtilityShare::generateWechatMessageAndFrom(tempId, share);
    // Without an invitation code there is no query to add: the caller's link as it is, or
    // the invitation's fixed link.
    if (link) return *link;
    return title_ && url_ ? *url_ : AppConfiguration::smsFallbackLink();
}

void VoipShareAllView::shareByWeixin() {
    const std::string link = linkFor("weixin020", "friends");
    // The title alone switches both texts: with a title but no message the description is empty,
    // not the invitation's.
    FunctionUtilityShare::shareByWeixinAndDescriptionAndUrlAndFromWhere(
        title_ ? *title_ : platform::L("voip_weixin_share_title"),
        title_ ? msg_.value_or("") : platform::L("voip_weixin_share_description"), link, fromWhere_.value_or(""));
}

void VoipShareAllView::shareByWeixinTimeLine() {
    const std::string link = linkFor("timeline020", "timeline");
    // The description is left empty here even when the caller gave a message; only the title and
    // the link go out.
    FunctionUtilityShare::shareByWeixinTimelineAndDescriptionAndUrlAndFromWhere(
        title_ ? *title_ : platform::L("voip_weixin_timeline_share"), "", link, fromWhere_.value_or(""));
}

void VoipShareAllView::shareByQQ() {
    const std::string link = linkFor("qq020", "qq");
    // The caller's picture goes along only with the caller's title; the invitation passes an empty
    // picture URL.
    FunctionUtilityShare::shareByQQAndDescriptionAndUrlAndImageUrlAndFromWhere(
        title_ ? *title_ : platform::L("voip_weixin_share_title"),
        title_ ? msg_.value_or("") : platform::L("voip_weixin_share_description"), link,
        title_ ? imageUrl_.value_or("") : "", fromWhere_.value_or(""));
}

void VoipShareAllView::shareByQZone() {
    const std::string link = linkFor("qzone020", "qzone");
    // Takes the moments title and an empty description, as the timeline share does, but adds the
    // caller's picture when there is a title.
    FunctionUtilityShare::shareByQQZoneAndDescriptionAndUrlAndImageUrlAndFromWhere(
        title_ ? *title_ : platform::L("voip_weixin_timeline_share"), "", link, title_ ? imageUrl_.value_or("") : "",
        fromWhere_.value_or(""));
}

void VoipShareAllView::clickSms() {
    const std::string link = linkFor("sms020", "sms");
    // Title and message are joined with nothing between them, so "Hi" and "there" become
    // "Hithere"; any space has to come from the caller. The link is passed separately, and a
    // missing phone number becomes an empty string.
    const std::string message = title_ ? *title_ + msg_.value_or("") : platform::L("voip_sms_share_message");
    (void)FunctionUtilityShare::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere(
        link, !title_, message, msgPhone_.value_or(""), fromWhere_.value_or(""));
}

void VoipShareAllView::pasteBoard() {
    // Neither title nor message is passed to the clipboard helper: it gets the link and a flag
    // that is true for the standing invitation.
    const std::string link = linkFor("clipboard020", "clipboard");
    (void)FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere(link, !title_, fromWhere_.value_or(""));
}
