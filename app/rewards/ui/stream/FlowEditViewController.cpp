/*
 * Builds a page that shows a data-traffic balance, with rows for earning, extracting and reading
 * about that traffic, and builds the help dialog it opens. viewDidLoad lays the page out once from
 * top to bottom with a running y and starts the wave from the stored balance. Each viewWillAppear
 * then asks BonusStore for the balance; the answer moves the wave and enables the extraction row.
 * Row taps go through addRow to member functions that push web pages or open the dialog. The
 * dialog finds its own height while it is built.
 */
#include "app/rewards/ui/stream/FlowEditViewController.h"

#include <cmath>
#include <utility>

#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/rewards/BonusStore.h"
#include "app/rewards/ui/stream/UserStreamViewController.h"
#include "app/account/ui/topsection/WaveTopSectionView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/WithBottomLineView.h"
#include "app/uikit/controls/ZVButton.h"
#include "app/uikit/media/DialogUtil.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

using platform::Rect;

namespace {

constexpr const char* kWalletPath = "/voip/inapp/newFlowWallet/index.html";

std::string walletText(const char* key) { return platform::Localization::localizedString(key, ""); }

// The skin's colour for the header, the wave and the rule lines, or a fixed one when the skin
// defines none. getFlow and headerButtonAction hand it on, so the pages they push match this one.
platform::Color walletColor() {
    return ZVDialerResourceManager::getColorForStyle("flow_topSection_bg_color")
        .value_or(platform::Color::fromRGB(0xE64A19));
}

platform::Color walletPalette(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

void recordWalletEvent(const char* event) {
    DialerUsageRecord::Values::value_type values;
    values["count"] = platform::Value(1);
    DialerUsageRecord::recordpathValues(event, values);
}

}  // namespace

// ---- the scroll view -------------------------------------------------------------------

void VoipScrollView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    // The base class is not called, and with no next responder the touch start is dropped.
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

// ---- the page --------------------------------------------------------------------------

std::string FlowEditViewController::walletPageUrl() { return AppConfiguration::downloadStorageBase() + kWalletPath; }

std::string FlowEditViewController::activityPageUrl() { return AppConfiguration::marketTimelineUrl(); }

// The order matters: headerButton_ must be set before attachTip reads it, frontView_ must exist
// before addRow adds to it, and topSectionView_ before the band is placed against it.
// shared_from_this also requires that a shared_ptr already owns the page.
void FlowEditViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    voipDefaultFunc();
    const double w = screenWidth(), h = screenHeight(), t = headerBarTopOffset();
    const platform::Color color = walletColor();
    auto self = std::static_pointer_cast<FlowEditViewController>(shared_from_this());
    view()->setBackgroundColor(platform::Color::whiteColor());

    headBar_ = VoipTopSectionHeaderBar::initWithFrame({0, 0, w, t + 45});
    headBar_->setDelegate(std::static_pointer_cast<VoipTopSectionHeaderBarProtocol>(self));
    headBar_->headerTitle()->setText(walletText("personal_center_flow"));
    headBar_->setBackgroundColor(color);
    headBar_->setButtonText("a");
    headerButton_ = headBar_->headerButton();
    attachTip();

    frontView_ = std::make_shared<VoipScrollView>(Rect{0, 0, w, h});
    view()->addSubview(frontView_);

    // Sizes scale with the width from a 375-point design: at w = 375, H is 296 and u is 16; at w =
    // 750 both double.
    const double H = w * 296 / 375;
    topSectionView_ = WaveTopSectionView::initWithFrameAndBgColorAndIfWaveAndUnitType({0, 0, w, H}, color, true, 1);
    topSectionView_->setTitle("剩余流量");
    topSectionView_->setMaxValue(kMaxValue);
    frontView_->addSubview(topSectionView_);
    // The saved balance gives the header a number to show until the refresh from viewWillAppear
    // answers.
    topSectionView_->startWave(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus));

    // The two rule lines and a band, white on the page colour, the first overlapping the header.
    const double u = 16 * w / 375;
    // Adds one centred line at y and returns its bottom edge, from which the next piece is placed.
    auto line = [&](double y, double height, const std::string& text) {
        auto label = std::make_shared<platform::Label>(Rect{0, y, w, height});
        label->setBackgroundColor(color);
        label->setTextColor(platform::Color::whiteColor());
        label->setFont(platform::Font::systemFont(u));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setText(text);
        frontView_->addSubview(label);
        return y + height;
    };
    // Pieces overlap by a point. With w = 375 the first line runs from 295 to 327, the second from
    // 326 to 342 and the band from 341 to 374, where the first row starts.
    double y = line(H - 1, std::floor(2 * u), "流量需提取到手机上才能使用");
    y = line(y - 1, u, "流量提取前永久有效，提取后当月有效");
    // The band reaches a point up under the line, so no seam shows between them.
    auto band = std::make_shared<platform::View>(Rect{0, y - 1, w, 2 * u + 1});
    band->setBackgroundColor(color);
    frontView_->insertSubviewAboveSubview(band, topSectionView_.get());  // under the rule lines
    y += 2 * u;

    earnMoreButton_ = addRow(y, walletText("voip_earn_more_flow"), walletText("voip_earn_more_flow_hint"),
                             &FlowEditViewController::earnMoreFlow);
    y += kRowHeight;
    flowStreamButton_ = addRow(y, walletText("voip_flow_stream"), walletText("voip_flow_stream_hint"),
                               &FlowEditViewController::getFlow);
    // Extraction stays off until getFlowNumber has applied an answer.
    flowStreamButton_->setEnabled(false);
    y += kRowHeight;
    helpButton_ =
        addRow(y, walletText("voip_flow_help"), walletText("voip_flow_help_hint"), &FlowEditViewController::help);
    y += kRowHeight;

    // y is now the bottom of the last row, and 30 points are left under it: with w = 375, 374 + 3
    // * 72 + 30 = 620.
    frontView_->setContentSize({w, y + 30});
    view()->addSubview(headBar_);  // the header bar floats above the scrolled page

    recordWalletEvent("EV_FLOW_ENTER");
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowHintShown)) {
        DialogUtil::showDialogWithContentViewInRootView(FlowEditDialog::init(), view());
        // Written as soon as the dialog is shown, not when it closes, so leaving the page with the
        // dialog open still counts as seen.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFlowHintShown, true);
    }
}

// Builds one row at y: the titled view and, over its whole area, a clear button that calls action
// on this page. The caller keeps the returned button and moves y on by kRowHeight itself.
std::shared_ptr<platform::Button> FlowEditViewController::addRow(double y, const std::string& title,
                                                                 const std::string& description,
                                                                 void (FlowEditViewController::*action)()) {
    const double w = screenWidth();
    auto row = WithBottomLineView::initWithFrameWithTitleWithDescription({0, y, w, kRowHeight}, title, description);
    row->setBackgroundColor(platform::Color::whiteColor());
    auto button = std::make_shared<platform::Button>(row->bounds());
    button->setBackgroundColor(platform::Color::clearColor());
    // The page owns the button, so a strong pointer to the page in the button's handler would form
    // a cycle and keep both alive.
    std::weak_ptr<FlowEditViewController> weak = std::static_pointer_cast<FlowEditViewController>(shared_from_this());
    button->addTarget(
        shared_from_this(),
        [weak, action](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) (self.get()->*action)();
        },
        platform::ControlEvents::TouchUpInside);
    row->addSubview(button);
    frontView_->addSubview(row);
    return button;
}

void FlowEditViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Asking on each appearance picks up a balance that changed while a pushed page, such as the
    // extraction page, was in front.
    getFlowNumber();
}

void FlowEditViewController::attachTip() {
    tipForSuperDial_ = std::make_shared<UserSettingHighlightTip>(UserDefaultsCatalogue::kFlowStreamHeaderButton.name,
                                                                 platform::Value(true));
    auto image = ZVDialerResourceManager::sharedManager().getImageByName("dialerView_newPoint@2x.png");
    // The x is counted back from the right edge: on a button 60 wide, a dot 10 wide goes to x = 38
    // and ends at 48, 12 points in. A missing picture counts as width 0.
    const double iw = image ? image->size().width : 0;
    tipForSuperDial_->attachToButtonAtPositionImage(*headerButton_, {headerButton_->frame().size.width - iw - 12, 12},
                                                    image);
    if (const auto& dot = tipForSuperDial_->tipsView())
        platform::ReviewExemptions::exempt(dot, platform::kReviewOverlay,
                                           "the design puts the new-entries dot picture 12 points in from the "
                                           "history button's top right corner");
}

void FlowEditViewController::refreshHeaderButton() {
    // Before viewDidLoad there is no button to carry a dot, and viewDidLoad attaches one itself.
    if (!headerButton_) return;
    // Detached first, because attachTip overwrites tipForSuperDial_ and the page would have no
    // pointer left to reach the old tip.
    if (tipForSuperDial_) tipForSuperDial_->detach();
    attachTip();
}

void FlowEditViewController::voipDefaultFunc() { BonusStore::refreshFlowHistory(); }

void FlowEditViewController::getFlowNumber() {
    // The queued work keeps the page until the answer is applied; it lets go on the main thread.
    auto page = std::static_pointer_cast<FlowEditViewController>(shared_from_this());
    BonusStore::refreshFlow([page = std::move(page)](int flow) {
        // An unchanged balance is skipped, except for 0. lastFlow_ starts at 0, so without that
        // exception a first answer of 0 would look unchanged and leave the extraction row
        // disabled. Answers of 30, 30, 0 and 0 are applied, skipped, applied and applied.
        if (flow == 0 || flow != page->lastFlow_) {
            // The null checks cover a refresh asked for before viewDidLoad has built the views.
            if (page->topSectionView_) page->topSectionView_->adjustWave(flow);
            if (page->flowStreamButton_) page->flowStreamButton_->setEnabled(true);
            page->lastFlow_ = flow;
        }
    });
}

void FlowEditViewController::earnMoreFlow() {
    if (auto navigation = navigationController()) {
        auto page = std::make_shared<HandlerWebViewController>();
        page->setUrl_string(activityPageUrl());
        page->setHeader_title(walletText("personal_center_setting_activity_center"));
        navigation->pushViewController(page, true);
    }
    // Recorded for the tap itself, even when there is no navigation controller to push the page.
    recordWalletEvent("EV_ACTIVITY_MARKET_FLOW_EDIT_ENTER");
}

void FlowEditViewController::getFlow() {
    auto navigation = navigationController();
    // Without a navigation controller the tap does nothing.
    if (!navigation) return;
    auto page = std::make_shared<HandlerWebViewController>();
    page->setUrl_string(walletPageUrl());
    page->setHeader_title(std::string("免费流量提取"));
    page->setIfLight(true);
    page->setHeaderBarBackgroundColor(walletColor());
    navigation->pushViewController(page, true);
}

// Makes a new dialog for each tap, and neither reads nor changes the first-visit flag.
void FlowEditViewController::help() { DialogUtil::showDialogWithContentViewInRootView(FlowEditDialog::init(), view()); }

void FlowEditViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void FlowEditViewController::headerButtonAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(
        UserStreamViewController::initWithBonusTypeAndHeaderTitleBgColor(1, walletText("flow"), walletColor()), true);
}

// ---- the help dialog -------------------------------------------------------------------

std::shared_ptr<FlowEditDialog> FlowEditDialog::init() {
    // The height starts at 0 and is set at the end of build. build is a separate step because it
    // calls shared_from_this, which does not work inside a constructor.
    auto dialog = std::make_shared<FlowEditDialog>(Rect{0, 0, screenWidth() - 40, 0});
    dialog->build();
    return dialog;
}

std::shared_ptr<platform::Label> FlowEditDialog::getLabelWithString(const std::string& text, double width) {
    platform::TextStyle style;
    style.font = platform::Font::systemFont(13);
    style.lineSpacing = 6;
    // The wrapped text's height is rounded up, so the last line is not cut, and 6 is added: a
    // measured 37.2 gives 38 + 6 = 44.
    const double height = std::ceil(platform::TextMeasurer::shared().sizeOfText(text, style, width).height) + 6;
    auto label = std::make_shared<platform::Label>(Rect{0, 0, width, height});
    label->setNumberOfLines(0);
    label->setFont(style.font);
    label->setTextColor(walletPalette("zv_color_grey_600"));
    label->setText(text);
    return label;
}

void FlowEditDialog::build() {
    // On a 375-point screen W is 335 and cw is 295, which leaves 20 points on either side of the
    // text.
    const double W = frame().size.width, cw = W - 40;
    setBackgroundColor(walletPalette("zv_color_white"));
    setCornerRadius(4);
    setClipsToBounds(true);

    auto title = std::make_shared<platform::Label>(Rect{0, 30, W, 17});
    title->setFont(platform::Font::fontWithName("Helvetica-bold", 17).value_or(platform::Font::boldSystemFont(17)));
    title->setTextColor(walletPalette("zv_color_grey_800"));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setText("使用说明");
    addSubview(title);
    // heading and paragraph share y by reference: each places its label at y and moves y past it,
    // and the gaps are added between the calls. The title ends at 47, the first heading takes 77
    // to 92, and the first paragraph starts at 107.
    double y = 30 + 17;

    auto heading = [&](const std::string& text) {
        auto label = std::make_shared<platform::Label>(Rect{20, y, cw, 15});
        label->setFont(platform::Font::systemFont(15));
        label->setTextColor(walletPalette("zv_color_grey_600"));
        label->setText(text);
        addSubview(label);
        y += 15;
    };
    auto paragraph = [&](const std::string& text) {
        auto label = getLabelWithString(text, cw);
        // The label comes back at the origin with its height worked out; only its position changes
        // here.
        label->setFrame({20, y, cw, label->frame().size.height});
        addSubview(label);
        y += label->frame().size.height;
    };
    y += 30;
    heading("免费流量如何使用");
    y += 15;
    paragraph("流量需提取到手机上才能使用。提取后当月有效，建议按需提取。");
    y += 15;
    paragraph("未提取的流量存放在Zuvi账户中，永久有效，不会清零。");
    y += 30;
    heading("免费流量如何获得");
    y += 15;

    // The activity-hall paragraph is a button; its key words turn darker while pressed.
    const std::string before = "用Zuvi打电话、充话费，都有机会获得免费流量。", hall = "活动大厅",
                      after = "会不定期发布奖励任务。";
    // Only the colour of the middle run varies, so the normal and pressed texts have the same
    // words and line breaks.
    auto text = [&](const char* hallColor) {
        platform::AttributedText t;
        t.runs.push_back({before, std::nullopt, walletPalette("zv_color_grey_600"), false});
        t.runs.push_back({hall, std::nullopt, walletPalette(hallColor), false});
        t.runs.push_back({after, std::nullopt, walletPalette("zv_color_grey_600"), false});
        return t;
    };
    // This label is never added to the dialog. It measures the three parts as one string, which
    // gives the height for the button and the link.
    auto measured = getLabelWithString(before + hall + after, cw);
    const double mh = measured->frame().size.height;
    // The button starts at 14 and the link 6 points inside it, so the text starts at 20, in line
    // with the paragraphs above.
    marketButton_ = std::make_shared<platform::Button>(Rect{14, y, cw, mh});
    marketButton_->setBackgroundColor(platform::Color::clearColor());
    auto link = std::make_shared<platform::Label>(Rect{6, 0, cw, mh});
    link->setNumberOfLines(0);
    link->setFont(platform::Font::systemFont(13));
    link->setAttributedText(text("zv_color_orange_500"));
    // Lets the touch through to the button, whose handlers do the work.
    link->setUserInteractionEnabled(false);
    platform::ReviewExemptions::exempt(
        link, platform::kReviewContrast,
        "the design draws the line in zv_color_grey_600 with the link words in zv_color_orange_500");
    marketButton_->addSubview(link);
    std::weak_ptr<platform::Label> weakLink = link;
    const auto normal = text("zv_color_orange_500"), pressed = text("zv_color_orange_700");
    marketButton_->addTarget(
        shared_from_this(),
        [weakLink, pressed](platform::Control&, const platform::Event*) {
            if (auto l = weakLink.lock()) l->setAttributedText(pressed);
        },
        platform::ControlEvents::TouchDown);
    // Covers a release inside, a release outside and a cancelled touch; with one left out, the
    // words would stay dark after a press that ended that way.
    marketButton_->addTarget(
        shared_from_this(),
        [weakLink, normal](platform::Control&, const platform::Event*) {
            if (auto l = weakLink.lock()) l->setAttributedText(normal);
        },
        platform::ControlEvents::TouchUpInside | platform::ControlEvents::TouchUpOutside |
            platform::ControlEvents::TouchCancel);
    std::weak_ptr<FlowEditDialog> weak = std::static_pointer_cast<FlowEditDialog>(shared_from_this());
    // A second handler for TouchUpInside, next to the one that restores the colour: sliding off
    // before release opens nothing.
    marketButton_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->gotoMarket();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(marketButton_);
    y += mh + 30;

    auto button = ZVButton::initWithFrame({20, y, cw, 46}, 0, "知道啦！");
    button->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->close();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(button);
    closeButton_ = button;
    // The height is known only now: the bottom of the 46-point button plus a margin of 20.
    Rect f = frame();
    f.size.height = y + 46 + 20;
    setFrame(f);
}

void FlowEditDialog::gotoMarket() {
    LoginController::checkLoginWithDelegate(MarketLoginController::withOrigin("personal_center_market"));
    // The guide point is cleared and the dialog closed whatever the login check comes to, as no
    // result is looked at here.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamGuidePointMarket, false);
    close();
}

void FlowEditDialog::close() {
    platform::NotificationCenter::defaultCenter().post(DIALOG_DISMISS);
    // Both closures hold the dialog, so it lives until the fade has ended and it has left its
    // superview, even if nobody else keeps it.
    auto self = std::static_pointer_cast<FlowEditDialog>(shared_from_this());
    platform::Animator::shared().animate(
        DialogUtil::kFadeDuration, 0, 0, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}
