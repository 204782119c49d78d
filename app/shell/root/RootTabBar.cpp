/*
 * Builds a row of weighted tab buttons that steer a paging view, and times how long its pages stay
 * in front. initWithFrame makes the bar and registers the notifications that need no buttons;
 * loadItemWithCount, which needs the delegate set first, asks it for the tabs, builds the buttons
 * and registers the rest. Presses, jump broadcasts and calls from code all end in select, which
 * lights the button, logs the page being left, moves the strip and the paging view, and then tells
 * the delegate. The paging view's nowStatus is the shared record of the current page, and the
 * timing code reads it to know which tab to log.
 */
#include "app/shell/root/RootTabBar.h"

#include <cmath>

#include "app/dialer/DialerNotifications.h"
#include "app/dialer/PhonePadModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/shell/root/RootNotifications.h"
#include "app/shell/root/RootScrollView.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/shell/root/testing/ScopedRootPageViewSink.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"

using platform::NotificationCenter;

namespace {

constexpr const UserDefaultsKeyBool& kFirstVisitKey = UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert;
constexpr const char* kDialStyle = "dialerViewController_tabBar_style";

// Whole seconds: the cast drops the fraction, so a visit shorter than a second can have equal
// entry and exit times.
int32_t nowSeconds() { return static_cast<int32_t>(platform::Clock::now()); }

int32_t gmtOffset() { return platform::TimeZone::device().secondsFromGMT(platform::Clock::now()); }

// Empty but in tests (testing/ScopedRootPageViewSink.h): the usage records.
root_tab_bar::PageViewSink& pageViewSink() {
    // A function-local static is built on first use and then shared, so the sink set by
    // exchangePageViewSinkForTesting is the one recordPageView reads.
    static root_tab_bar::PageViewSink sink;
    return sink;
}

// The GMT offset is taken when the record is written, not when the page was entered. A non-empty
// sink replaces the usage record; the two are not both written.
void recordPageView(const std::string& page, int32_t in, int32_t out) {
    const int32_t offset = gmtOffset();
    if (auto& sink = pageViewSink())
        sink(page, in, out, offset);
    else
        DialerUsageRecord::recordPVInTimeOutTimeRawOffset(page, in, out, offset);
}

bool firstVisitDone() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert); }

}  // namespace

// The three tabs start with the creation time as their entry time, so a page logged before
// rootViewAppear has run still has a real start rather than 0.
RootTabBar::RootTabBar(const platform::Rect& frame) : View(frame) {
    const int32_t now = nowSeconds();
    pvTimeArray_ = {now, now, now};
}

RootTabBar::~RootTabBar() {
    NotificationCenter::defaultCenter().removeObserver(this);
    // The buttons, badge and indicator go with the bar: their bindings are dropped with
    // their views (held weakly), so only the registrations are left to end.
}

// Registration needs a shared_ptr to the bar, which does not exist yet inside the constructor, so
// it is done here once make_shared has returned.
std::shared_ptr<RootTabBar> RootTabBar::initWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<RootTabBar>(frame);
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<RootTabBar>(bar, N_ROOT_BAR_DISABLE_FOR_A_WHILE, nullptr,
                                   [](RootTabBar& b, const platform::Notification&) { b.disableForAWhile(); });
    center.addObserver<RootTabBar>(bar, N_APP_DID_ENTER_BACKGROUND, nullptr,
                                   [](RootTabBar& b, const platform::Notification&) { b.refreshEnterBackground(); });
    center.addObserver<RootTabBar>(bar, N_APPLICATION_BECOME_ACTIVE, nullptr,
                                   [](RootTabBar& b, const platform::Notification&) { b.refreshEnterForeground(); });
    // These registrations serve only the badge, which addAlertLabel makes under the same
    // condition. The flag is read once here, so a change to it later does not end them.
    if (!firstVisitDone()) {
        for (const char* name : {N_REFRESH_IS_VOIP_ON, N_REFRESH_ZUVI_NODE_ALERT})
            center.addObserver<RootTabBar>(bar, name, nullptr,
                                           [](RootTabBar& b, const platform::Notification&) { b.refreshVoipOn(); });
        ZuviMembersManager::addListener(bar);
    }
    return bar;
}

void RootTabBar::observe() {
    auto self = std::static_pointer_cast<RootTabBar>(shared_from_this());
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<RootTabBar>(self, N_PHONE_PAD_SHOW, nullptr,
                                   [](RootTabBar& b, const platform::Notification&) { b.doWhenPhonePadShow(); });
    center.addObserver<RootTabBar>(self, N_PHONE_PAD_HIDE, nullptr,
                                   [](RootTabBar& b, const platform::Notification&) { b.doWhenPhonePadHide(); });
    // A payload that is not a string becomes "", which goToIndexPage ignores.
    center.addObserver<RootTabBar>(self, N_JUMP_TO_REGISTER_INDEX_PAGE, nullptr,
                                   [](RootTabBar& b, const platform::Notification& n) {
                                       b.goToIndexPage(n.userInfo.isString() ? n.userInfo.stringValue() : "");
                                   });
    center.addObserver<RootTabBar>(self, N_SKIN_DID_CHANGE, nullptr,
                                   [](RootTabBar& b, const platform::Notification&) { b.onSkinChange(); });
}

// Works in two passes, because buttonAtIndex divides by the sum of all weights and so needs the
// total before the first button is made. Without a delegate the second pass gets null for each
// index and the bar stays without buttons.
void RootTabBar::loadItemWithCount(unsigned count) {
    auto d = delegate();
    buttons_.clear();
    buttons_.reserve(count);
    tabTitles_.clear();
    userSelectedChannelID_ = 1;
    sumWeight_ = 0;
    for (unsigned j = 0; j < count; ++j) {
        RootTab tab = d ? d->attrForTabAtIndex(j) : RootTab{};
        sumWeight_ += tab.weight;
        tabTitles_.push_back(tab.text_for_tab);
    }
    auto self = std::static_pointer_cast<RootTabBar>(shared_from_this());
    std::weak_ptr<RootTabBar> weak = self;
    double x = 0;
    for (unsigned j = 0; j < count; ++j) {
        auto button = buttonAtIndex(j);
        // The delegate is held and the sum is fixed during the loop, so either all buttons are
        // made or none; a position in buttons_ therefore equals the tab index.
        if (!button) continue;
        button->setExclusiveTouch(true);
        button->setTag(100 + static_cast<int>(j));
        // Wraps a member function as a control action. The closure holds the bar weakly, since the
        // bar owns the buttons and a strong capture would keep the bar alive through its own
        // children.
        auto forward = [weak](void (RootTabBar::*action)(ZVUIButton&)) {
            return [weak, action](platform::Control& sender, const platform::Event*) {
                auto bar = weak.lock();
                auto* b = dynamic_cast<ZVUIButton*>(&sender);
                if (bar && b) ((*bar).*action)(*b);
            };
        };
        button->addTarget(self, forward(&RootTabBar::touchDownAction), platform::ControlEvents::TouchDown);
        button->addTarget(self, forward(&RootTabBar::touchUpInsideAction), platform::ControlEvents::TouchUpInside);
        button->addTarget(self, forward(&RootTabBar::otherTouchesAction),
                          platform::ControlEvents::TouchUpOutside | platform::ControlEvents::TouchDragOutside |
                              platform::ControlEvents::TouchDragInside);
        buttons_.push_back(button);
        // Whole points, each button starting where the one before ends.
        const platform::Rect f = button->frame();
        // With three equal weights on a 320-point bar each width is 106.67, cut to 106: the
        // buttons start at 0, 106 and 212, and the last 2 points on the right stay empty.
        const double w = std::trunc(f.size.width), h = std::trunc(f.size.height);
        button->setFrame({x, 0, w, h});
        x += w;
        addSubview(button);
    }
    addAlertLabel();
    // Starting from 2 makes sure the next call, which passes 0 or 1, is not dropped as no change
    // and really sets the picture and title.
    dialButtonState_ = 2;
    setDialButtonState(PhonePadModel::getSharedPhonePadModel()->phonepad_show() ? 0 : 1);
    observe();
    const double lastHeight = buttons_.empty() ? 0 : buttons_.back()->frame().size.height;
    // The 75-point width only holds until the first selection, when select fits the strip to the
    // chosen button. It is added after the buttons so that it lies over them.
    shadowImageView_ = std::make_shared<platform::ImageView>(platform::Rect{0, lastHeight - 3, 75, 3});
    WithSkin::setSkinStyleWithHostForStyle(*shadowImageView_, self, std::string("root_tab_bar_shadow_color"));
    platform::ReviewExemptions::exempt(
        shadowImageView_, platform::kReviewOverlay,
        "the design lays the 3-point selection strip along the selected button's bottom edge");
    addSubview(shadowImageView_);
}

// Gives the tab its share of the bar's width: weights 1, 2 and 1 on 320 points give 80, 160 and
// 80. Returns null without a delegate or when the weights sum to zero or less, which also avoids
// dividing by zero.
std::shared_ptr<ZVUIButton> RootTabBar::buttonAtIndex(unsigned index) {
    auto d = delegate();
    if (!d || sumWeight_ <= 0) return nullptr;
    const RootTab tab = d->attrForTabAtIndex(index);
    const double width = static_cast<double>(tab.weight) / sumWeight_ * bounds().size.width;
    auto button = std::make_shared<ZVUIButton>(platform::Rect{0, 0, width, bounds().size.height});
    WithSkin::setSkinStyleWithHostForStyle(*button, std::static_pointer_cast<RootTabBar>(shared_from_this()),
                                           tab.style);
    button->setBackgroundColor(platform::Color::clearColor());
    button->setTitle(tab.text_for_tab, platform::ControlState::Normal);
    button->setTitle(tab.text_for_tab, platform::ControlState::Selected);
    button->titleLabel()->setFont(platform::Font::systemFont(12));
    button->setExclusiveTouch(true);
    button->setTag(100 + static_cast<int>(index));
    setButtonEdgeInsets(*button);
    return button;
}

// Stacks the picture above the title. Side by side, each pushes the other off centre, so each gets
// a negative inset of the other's width: a 24-point picture and a 40-point title give the title a
// left inset of -24 and the picture a right inset of -40. The widths are measured, so this must
// run again whenever the picture, title or skin changes.
void RootTabBar::setButtonEdgeInsets(ZVUIButton& button) {
    // The sizes of the picture and the title as laid out now.
    button.layoutIfNeeded();
    const double imageWidth = button.imageView() ? button.imageView()->frame().size.width : 0;
    const double titleWidth = button.titleLabel() ? button.titleLabel()->frame().size.width : 0;
    button.setTitleEdgeInsets({28, -imageWidth, 0, 0});
    const bool middle =
        ZVDialerResourceManager::sharedManager().getResourceNameByStyle("rootTabBarButtonMiddle").boolValue();
    button.setImageEdgeInsets({middle ? 0.0 : -15.0, 0, 0, -titleWidth});
}

// Makes the badge on the first button only if the contact setting is on and the first visit is not
// done; otherwise contactNumberLabel_ stays null and refreshVoipOn changes nothing.
void RootTabBar::addAlertLabel() {
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kContactAccessibility) || firstVisitDone()) return;
    if (buttons_.empty()) return;
    // A sixth of the screen is the middle of the first of three equal tabs: on a 360-point screen
    // the badge runs from 50 to 66. The radius of 8, half its side, makes it round.
    auto label = std::make_shared<platform::Label>(platform::Rect{screenWidth() / 6 - 10, 2, 16, 16});
    label->setCornerRadius(8);
    label->setClipsToBounds(true);
    label->setBackgroundColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString("zv_color_red_500"));
    label->setTextColor(platform::Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    // Hidden until the block queued by refreshVoipOn has filled in the count and decided whether
    // it shows.
    label->setHidden(true);
    buttons_[0]->addSubview(label);
    contactNumberLabel_ = label;
    refreshVoipOn();
}

// Compares addresses, not tags. A button that is not in this bar gives -1, and the touch handlers
// then do nothing.
int RootTabBar::indexOf(const ZVUIButton& button) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == &button) return static_cast<int>(i);
    return -1;
}

// The tab changes on the press, not on the release. Leaving the dial tab gives its button the
// plain look (2); pressing it shows fold or unfold according to the pad's state at that moment,
// and later changes arrive through doWhenPhonePadShow and doWhenPhonePadHide.
void RootTabBar::touchDownAction(ZVUIButton& button) {
    if (disable_) return;
    const int i = indexOf(button);
    if (i < 0) return;
    auto model = PhonePadModel::getSharedPhonePadModel();
    setDialButtonState(i == 1 ? (model->phonepad_show() ? 0 : 1) : 2);
    // A press on the dial tab that is already the user's choice folds or unfolds the pad.
    if (i == 1 && userSelectedChannelID_ == 1) model->setPhonePadShowingState(!model->phonepad_show());
    // Releases on the third tab count only after a press there has got through while the bar was
    // enabled.
    if (i == 2) shouldRespondTo_ = true;
    // Must follow the dial check above, which needs the previous choice: coming from tab 0, a
    // press on the dial tab finds 0 and only switches, and the next press finds 1 and toggles the
    // pad.
    userSelectedChannelID_ = i;
    selectButtonAtIndex(i);
}

// Usually repeats the selection the press has made. With nowStatus already at this tab no second
// page view is logged, but the delegate is called again, so it must accept repeated calls for the
// same tab. The pad is not toggled here.
void RootTabBar::touchUpInsideAction(ZVUIButton& button) {
    const int i = indexOf(button);
    if (i < 0) return;
    if (i == 2 && !shouldRespondTo_) return;
    selectButtonAtIndex(i);
}

void RootTabBar::otherTouchesAction(ZVUIButton& button) { touchUpInsideAction(button); }

void RootTabBar::selectButtonAtIndex(int index) { select(index, false); }

void RootTabBar::firstSelectButtonAtIndex(int index) { select(index, true); }

// With first set, the selection works even while the bar is disabled, logs no page view and leaves
// nowStatus alone. An index without a button is ignored in both cases.
void RootTabBar::select(int index, bool first) {
    if (!first && disable_) return;
    if (index < 0 || static_cast<size_t>(index) >= buttons_.size()) return;
    auto& button = buttons_[static_cast<size_t>(index)];
    dimAllButtonsExcept(button.get());
    auto scroll = rootScrollView();
    // Must run before setNowStatus below, as it needs the page being left. Going from 1 to 2 logs
    // "dialerPage" from its stored entry time until now, then stamps tab 2 as entered.
    if (!first && scroll && scroll->nowStatus() != index) {
        setIndexRecord(scroll->nowStatus());
        setIndexInTime(index);
    }
    const platform::Rect f = button->frame();
    if (shadowImageView_) shadowImageView_->setFrame({f.origin.x, f.size.height - 3, f.size.width, 3});
    if (scroll) {
        // Pages are one screen wide, so tab 2 on a 375-point screen is at offset 750.
        scroll->setContentOffset({index * static_cast<double>(screenWidth()), 0}, false);
        if (!first) scroll->setNowStatus(index);
    }
    auto self = std::static_pointer_cast<RootTabBar>(shared_from_this());
    // Comes last, so the delegate finds the button, strip and paging view already on the new tab.
    if (auto d = delegate()) d->customTabBarClickedButtonAtIndex(*self, static_cast<unsigned>(index));
}

// Goes through the press handler, so it is ignored while the bar is disabled, and choosing the
// dial tab when it is already the user's choice folds or unfolds the pad. The range check is
// needed because the vector is indexed directly.
void RootTabBar::selectTabAtIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= buttons_.size()) return;
    touchDownAction(*buttons_[static_cast<size_t>(index)]);
}

void RootTabBar::setButtonSelect() { selectTabAtIndex(scrollViewSelectedChannelID_); }

void RootTabBar::dimAllButtonsExcept(const ZVUIButton* button) {
    for (auto& b : buttons_) b->setSelected(b.get() == button);
}

// An unchanged state is skipped unless force is set; onSkinChange forces it because the same state
// then needs another picture. The state is stored even when there is no dial button yet.
void RootTabBar::setDialButtonState(int state, bool force) {
    if (!force && state == dialButtonState_) return;
    dialButtonState_ = state;
    if (buttons_.size() < 2) return;
    auto& button = *buttons_[1];
    auto& rm = ZVDialerResourceManager::sharedManager();
    const char* pictureKey = state == 0   ? "phonePadHide_image"
                             : state == 1 ? "phonePadShow_image"
                                          : "phonePadNormal_image";
    // Stays null when the skin has no such style, key or name, and the button is then given no
    // picture.
    std::shared_ptr<platform::Image> picture;
    if (auto dict = rm.getPropertyDicByStyle(kDialStyle))
        if (auto name = ZVDialerResourceManager::styleString(*dict, pictureKey)) picture = rm.getImageByName(*name);
    const std::string title = state == 0   ? platform::Localization::localizedString("Fold_Dialpad_", "")
                              : state == 1 ? platform::Localization::localizedString("Unfold_Dialpad_", "")
                                           : (tabTitles_.size() > 1 ? tabTitles_[1] : std::string());
    // Both control states get the same look, so selecting or dimming the button does not bring
    // back an earlier title or picture.
    for (unsigned s : {platform::ControlState::Normal, platform::ControlState::Selected}) {
        button.setImage(picture, s);
        button.setTitle(title, s);
    }
    // The new picture and title may have other widths, so the centring is worked out again.
    setButtonEdgeInsets(button);
}

// Selects without going through the press handler: the pad is not toggled, and
// userSelectedChannelID_ and the dial button's look stay as they are.
void RootTabBar::goToIndexPage(const std::string& index) {
    // Only the three tab indexes; anything else in the broadcast is ignored.
    if (index != "0" && index != "1" && index != "2") return;
    selectButtonAtIndex(index[0] - '0');
}

// Called at 0 s and again at 0.3 s, the bar takes touches again at 0.5 s, not at 0.8 s.
// firstSelectButtonAtIndex still works in the meantime.
void RootTabBar::disableForAWhile() {
    disable_ = true;
    std::weak_ptr<RootTabBar> weak = std::static_pointer_cast<RootTabBar>(shared_from_this());
    // A release already scheduled stays: the first one ends the suspension.
    platform::Queue::main()->after(platform::Duration(kDisableSeconds), [weak] {
        // The bar is held weakly, so a pending release does not keep it alive and does nothing
        // once it is gone.
        if (auto bar = weak.lock()) bar->enableClick();
    });
}

// The update is queued on the main queue, so the badge changes after the caller has returned. The
// count is read when the block runs, not when the refresh was asked for.
void RootTabBar::refreshVoipOn() {
    std::weak_ptr<RootTabBar> weak = std::static_pointer_cast<RootTabBar>(shared_from_this());
    platform::Queue::main()->async([weak] {
        auto bar = weak.lock();
        if (!bar || !bar->contactNumberLabel_) return;
        const std::string text = badgeText(ZuviMembersManager::getZuvierArrayCount());
        const double size = badgeFontSize(text);
        auto& label = *bar->contactNumberLabel_;
        label.setText(text);
        // Falls back to the system font at the same size if the named font cannot be had.
        label.setFont(platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size)));
        label.setHidden(ZuviMembersManager::ifAlertNumberShown());
    });
}

// Keeps the text to three digits for the small badge: 999 and 1000 both give "999", and 0 gives
// "0".
std::string RootTabBar::badgeText(int32_t count) { return count >= 1000 ? "999" : std::to_string(count); }

// One digit gets size 12, two or three get 10 to fit the 16-point badge: "7" gives 12, "42" gives
// 10.
double RootTabBar::badgeFontSize(const std::string& text) { return text.size() < 2 ? 12 : 10; }

// The dial button is done last and by force, since its picture is looked up in the skin by state;
// that call also sets its insets again.
void RootTabBar::onSkinChange() {
    for (auto& b : buttons_) setButtonEdgeInsets(*b);
    setDialButtonState(dialButtonState_, true);
}

// With another page pushed over the root page, coming to the foreground does not start the timing;
// refreshEnterBackground uses the same test for ending it.
void RootTabBar::refreshEnterForeground() {
    if (RootScrollViewController::isRootOnTop()) rootViewAppear();
}

void RootTabBar::refreshEnterBackground() {
    if (RootScrollViewController::isRootOnTop()) rootViewDisappear();
}

// Stamps the entry times that rootViewDisappear later logs, so the two must come in pairs. Both
// fall back to tab 1 without a paging view, so they time the same tab.
void RootTabBar::rootViewAppear() {
    auto scroll = rootScrollView();
    setIndexInTime(scroll ? scroll->nowStatus() : 1);
    setTotalInTime();
}

void RootTabBar::rootViewDisappear() {
    auto scroll = rootScrollView();
    setIndexRecord(scroll ? scroll->nowStatus() : 1);
    setTotalIndexRecord();
}

void RootTabBar::setIndexInTime(int index) {
    if (index >= 0 && index < 3) pvTimeArray_[static_cast<size_t>(index)] = nowSeconds();
}

// Logs the visit but leaves the entry time in place, so setIndexInTime must run before the tab's
// next visit is logged. An index outside 0–2 is logged with an empty name and entry time 0.
void RootTabBar::setIndexRecord(int index) {
    const int32_t in = index >= 0 && index < 3 ? pvTimeArray_[static_cast<size_t>(index)] : 0;
    recordPageView(pageName(index), in, nowSeconds());
}

void RootTabBar::setTotalInTime() { totalPVTime_ = nowSeconds(); }

void RootTabBar::setTotalIndexRecord() { recordPageView("rootTotalPage", totalPVTime_, nowSeconds()); }

// Declared for tests in testing/ScopedRootPageViewSink.h.
root_tab_bar::PageViewSink root_tab_bar::exchangePageViewSinkForTesting(PageViewSink sink) {
    // After the swap the parameter holds the previous sink, which is returned so that the caller
    // can put it back. Passing an empty sink sends records to DialerUsageRecord again.
    std::swap(pageViewSink(), sink);
    return sink;
}

// These strings go into the page-view records as they are, so changing one changes the name the
// page is logged under.
std::string RootTabBar::pageName(int index) {
    switch (index) {
    case 0: return "contactPage";
    case 1: return "dialerPage";
    case 2: return "YellowPage";
    default: return "";
    }
}

// Stretches the skin's background picture over the whole bar; without a picture or a current
// context nothing is drawn.
void RootTabBar::drawRect(const platform::Rect&) {
    auto image = ZVDialerResourceManager::sharedManager().getResourceByStyle("tabBarBackground_image", false).image;
    auto* ctx = platform::GraphicsContext::current();
    if (image && ctx) ctx->drawImage(*image, {0, 0, bounds().size.width, bounds().size.height});
}
