/*
 * Assembles the page from a head, a clipped banner frame and a scroll view hosting the rows, and
 * turns scroll offsets into banner height, head shrinkage and row alpha. The head and banner frame
 * are siblings of the scroll view, so their places are computed by hand here. After a change of
 * height adjustHeight must run, because it sets both the content size and the base offset that
 * scrollViewDidScroll subtracts. Fresh account figures are requested by checkVoipDataOnline and
 * come back as a notification to accountChanged.
 */
#include "app/account/ui/centre/PersonalCenterController.h"

#include <algorithm>

#include "app/account/ui/centre/AbsHeadView.h"
#include "app/account/ui/centre/HeadViewFactory.h"
#include "app/account/ui/centre/JustMinutesHeadView.h"
#include "app/account/ui/centre/MarketViewFactory.h"
#include "app/account/ui/centre/MinutesAndFlowHeadView.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/MessageBoxClient.h"
#include "app/account/VoipAccountStore.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Value.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

platform::Color centreBackground() {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        "personalCenterController_head_view_bg_color");
}

int32_t centreNow() { return static_cast<int32_t>(platform::Clock::now()); }

}  // namespace

PersonalCenterController::PersonalCenterController()
    : FennickViewController(PageView::Own),
      headViewFactory_(std::make_unique<HeadViewFactory>()),
      marketViewFactory_(std::make_unique<MarketViewFactory>()) {}

// Defined here, where the factory types are complete: the header only forward-declares them, and
// deleting through the unique_ptr members needs the full types.
PersonalCenterController::~PersonalCenterController() {
    marketViewFactory_->stopBreathingIfNeed();
    for (auto token : observers_) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

// Works only while a shared_ptr owns the page, so it must not be called from the constructor or
// destructor.
std::shared_ptr<PersonalCenterController> PersonalCenterController::self() {
    return std::dynamic_pointer_cast<PersonalCenterController>(shared_from_this());
}

void PersonalCenterController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto me = self();
    const double w = screenWidth();
    rootScroll_ = std::make_shared<platform::ScrollView>(view()->bounds());
    // The page owns the scroll view, so the delegate is passed weakly to avoid a reference cycle.
    rootScroll_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(me));
    view()->addSubview(rootScroll_);
    rootScroll_->setBackgroundColor(centreBackground());
    view()->setBackgroundColor(centreBackground());

    auto head = headViewFactory_->getPersonalCenterHeadViewWithDelegate(std::weak_ptr<PCHeadViewDelegate>(me));
    // The head lies over the rows: nothing of it reaches below its edge.
    head->setClipsToBounds(true);
    view()->addSubview(head);
    double y = head->frame().size.height;

    // Starts with zero height and clips, so a page without a banner shows nothing here.
    marketFrame_ = std::make_shared<platform::View>(platform::Rect{0, y, w, 0});
    marketFrame_->setBackgroundColor(platform::Color::clearColor());
    marketFrame_->setClipsToBounds(true);
    marketYoffset_ = y;
    view()->addSubview(marketFrame_);

    centerOperateManager_ = CenterOperateManager::initWithHostView(*rootScroll_, {0, y, w, screenHeight() - y});
    centerOperateManager_->setDelegate(std::weak_ptr<CenterOperateManagerDelegate>(me));
    settingFrame_ = centerOperateManager_->bgView();

    if (auto market =
            marketViewFactory_->getPersonalCenterMarketViewWithDelegate(std::weak_ptr<HeadViewMarketDelegate>(me))) {
        // The banner overlaps the head's bottom edge by half a point and slides in.
        y -= 0.5;
        marketFrame_->addSubview(market);
        const double mh = market->frame().size.height;
        std::weak_ptr<PersonalCenterController> weak = me;
        // The end state is set inside the animation together with marketYoffset_ and the content
        // height, so scrolling works with the new layout. With a head of 300 and a banner of 60,
        // the banner goes to 299.5 and the rows to 359.5. The weak pointer lets the page be
        // destroyed before the closure runs.
        platform::View::animateWithDuration(1.0, [weak, y, w, mh] {
            auto page = weak.lock();
            if (!page) return;
            page->marketFrame_->setFrame({0, y, w, mh});
            page->marketYoffset_ = y;
            page->settingFrame_->setFrame({0, y + mh, w, page->settingFrame_->frame().size.height});
            page->adjustHeight();
        });
        marketViewFactory_->startFirstInAnimation();
    }
    adjustHeight();
    // The banner frame was added after the head and would otherwise cover it where the two
    // overlap.
    view()->bringSubviewToFront(head.get());

    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(view());
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<PersonalCenterController> weak = me;
    observers_.push_back(
        center.addObserver(this, VoipAccountStore::kChanged, nullptr, [weak](const platform::Notification& note) {
            if (auto page = weak.lock()) page->accountChanged(note);
        }));
    // Asked only once the account observer is registered, so even an immediate answer reaches
    // accountChanged.
    checkVoipDataOnline();
    // Registers a parameterless method as an observer; the weak pointer turns a notification after
    // the page's end into a no-op, and the token is kept for the destructor.
    auto observe = [&](const char* name, void (PersonalCenterController::*action)()) {
        observers_.push_back(center.addObserver(this, name, nullptr, [weak, action](const platform::Notification&) {
            if (auto page = weak.lock()) ((*page).*action)();
        }));
    };
    observe(N_SKIN_DID_CHANGE, &PersonalCenterController::skinChanged);
    observe(N_APP_DID_ENTER_BACKGROUND, &PersonalCenterController::setIndexRecord);
    observe(N_APPLICATION_BECOME_ACTIVE, &PersonalCenterController::setInTime);
}

// Swaps head, banner and rows in place, without the opening animation or the half-point overlap.
// With a head of 300 and a banner of 60 the rows start at 360; without a banner they start at 300.
void PersonalCenterController::refreshView() {
    auto me = self();
    const double w = screenWidth();
    // The page keeps no pointer to its head, so the old one is fetched from the factory and taken
    // off before a new one is requested.
    if (auto last = headViewFactory_->getLastHeadView()) last->removeFromSuperview();
    auto head = headViewFactory_->getPersonalCenterHeadViewWithDelegate(std::weak_ptr<PCHeadViewDelegate>(me));
    // The head lies over the rows: nothing of it reaches below its edge.
    head->setClipsToBounds(true);
    view()->addSubview(head);
    double y = head->frame().size.height;
    // The old banner's animation is stopped before the view goes, and the frame collapses to half
    // a point in case no new banner follows.
    if (auto current = marketViewFactory_->getCurrentMarketView()) {
        marketViewFactory_->stopBreathingIfNeed();
        current->removeFromSuperview();
        marketFrame_->setFrame({0, y, w, 0.5});
        marketYoffset_ = y;
    }
    if (auto market =
            marketViewFactory_->getPersonalCenterMarketViewWithDelegate(std::weak_ptr<HeadViewMarketDelegate>(me))) {
        marketFrame_->addSubview(market);
        marketFrame_->setFrame({0, y, w, market->frame().size.height});
        marketYoffset_ = y;
        view()->bringSubviewToFront(marketFrame_.get());
        y += marketFrame_->frame().size.height;
    }
    centerOperateManager_->refreshSettingData();
    // Read again after the refresh, so the layout below uses whatever view the manager now holds.
    settingFrame_ = centerOperateManager_->bgView();
    settingFrame_->setFrame({0, y, w, settingFrame_->frame().size.height});
    // Must precede adjustHeight, which takes the current offset as the new zero point; a scrolled
    // offset kept here would shift all later shrinking.
    rootScroll_->setContentOffset({0, 0}, false);
    view()->bringSubviewToFront(head.get());
    adjustHeight();
    checkVoipDataOnline();
}

// Chooses the content height so that the page can scroll far enough to collapse the banner and
// shrink the head. If everything fits on the screen, the content is just as tall as the screen.
void PersonalCenterController::adjustHeight() {
    auto head = headViewFactory_->getLastHeadView();
    const double h = head ? head->frame().size.height : 0;
    const double s = settingFrame_->frame().size.height;
    const double m = marketFrame_->frame().size.height;
    const double total = h + s + m;
    const double screenH = screenHeight();
    if (total <= screenH) {
        rootScroll_->setContentSize({screenWidth(), screenH});
    } else {
        rootScroll_->setScrollEnabled(true);
        rootScroll_->setBounces(false);
        rootScroll_->setShowsVerticalScrollIndicator(false);
        rootScroll_->setShowsHorizontalScrollIndicator(false);
        const double k = head ? head->getShrunkedHeight() : 0;
        // Here h - k is the head's height when fully shrunk. Take h 300, k 235, m 60, a screen of
        // 667 and a top offset of 20. Rows of 400 fit under the shrunk head (465), so the content
        // is 962, leaving 295 to scroll on a full-screen view: exactly banner plus shrink
        // distance. Rows of 700 do not fit (765), so the content is their total of 1060 plus 30.
        const double height = (h - k) + s <= screenH ? screenH + k + m - 20 + headerBarTopOffset() : total + 30;
        rootScroll_->setContentSize({screenWidth(), height});
    }
    standardYoffset_ = rootScroll_->contentOffset().y;
}

void PersonalCenterController::accountChanged(const platform::Notification& note) {
    // An answer for state 2 is applied while the current index is 2 or higher, one for state 3
    // only from 3 up; states 0 and 1 are dropped.
    const auto change = VoipAccountStore::changeOf(note.userInfo);
    // Only the centre's own refreshes; one for an account state above the current one (a
    // logout meanwhile) applies nothing.
    if (change.state < 2 || HeadViewFactory::getCurrentViewIndex() < change.state) return;
    auto head = headViewFactory_->getLastHeadView();
    // The notification only signals that the minutes changed; the number is read from the
    // defaults, so it has to be stored before the notification is posted. At most the cast
    // matching the current head succeeds, and the row's subtitle is updated either way.
    if (change.minutes) {
        const int n = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance);
        if (auto both = std::dynamic_pointer_cast<MinutesAndFlowHeadView>(head)) both->setMinutes(n);
        if (auto minutes = std::dynamic_pointer_cast<JustMinutesHeadView>(head)) minutes->setMinutes(n);
        centerOperateManager_->setSubTitle(CenterOperateManager::minutesText(n), kOperateFreeCall);
    }
    // The data bonus belongs to state 3 alone; a bonus of 50 shows as "50MB" in its row.
    if (change.state == 3 && change.traffic) {
        const int bonus = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus);
        if (auto both = std::dynamic_pointer_cast<MinutesAndFlowHeadView>(head)) both->setFlow(bonus);
        centerOperateManager_->setSubTitle(std::to_string(bonus) + "MB", kOperateDataPack);
    }
    if (change.photo && head) head->setImage(PersonalCenterUtility::getHeadViewPhotoWithName(*change.photo));
}

// Account types below 2 ask for nothing. Both building and rebuilding the page end up here.
void PersonalCenterController::checkVoipDataOnline() {
    const int type = HeadViewFactory::getCurrentViewIndex();
    if (type >= 2) VoipAccountStore::refreshCentre(type);
}

void PersonalCenterController::skinChanged() {
    rootScroll_->setBackgroundColor(centreBackground());
    view()->setBackgroundColor(centreBackground());
    if (centerOperateManager_) centerOperateManager_->setSkinChange();
}

// The banner's animation is stopped before the page is popped; without a navigation controller
// nothing else happens.
void PersonalCenterController::goBack() {
    marketViewFactory_->stopBreathingIfNeed();
    if (auto navigation = AppContext::get().navigationController()) navigation->popViewController(true);
}

// Handles a tap on the banner, and does nothing if its toast is gone. The id is copied out so the
// alert's callbacks can use it later without keeping the toast.
void PersonalCenterController::jumpToMarketAction() {
    auto toast = PersonalCenterUtility::getPersonalMarketExtensionStaticToast();
    if (!toast) return;
    const std::string id = toast->toastId;
    if (toast->tag == std::optional<std::string>("needLogin") &&
        !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
        // For a toast tagged "needLogin" and a user not logged in, no click is reported. One
        // callback opens the login and leaves the toast alone; the other marks it cleaned.
        DefaultUIAlertViewHandler::showAlertView(
            std::string("参加活动需先绑定手机号哦！"), std::nullopt, std::string("取消"), std::string("去绑定"),
            [] {
                LoginController::checkLoginWithDelegate(
                    PelhampushLoginController::withOrigin("personal_center_pelhampush"));
            },
            [id] {
                if (auto presentation = PelhamManager::sharedPSInstance()) presentation->cleaned(id);
            });
        return;
    }
    if (auto presentation = PelhamManager::sharedPSInstance()) {
        presentation->clicked(id);
        presentation->cleaned(id);
    }
}

void PersonalCenterController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Only the string "1" selects the default style; any other or missing value gives light
    // content.
    const auto style = ZVDialerResourceManager::sharedManager().getResourceNameByStyle("statusBar_isDefaultStyle");
    platform::Application::sharedApplication().setStatusBarStyle(style.isString() && style.stringValue() == "1"
                                                                     ? platform::StatusBarStyle::Default
                                                                     : platform::StatusBarStyle::LightContent);
    // This is how an account change made on another page shows up on return: a different head kind
    // rebuilds the page, otherwise only the register head and the row highlights are updated.
    if (headViewFactory_->needToChangeHeadView()) {
        refreshView();
    } else {
        headViewFactory_->updateRegisterHeadView();
        centerOperateManager_->clearHighlightState();
    }
    centerOperateManager_->refreshPelhamPush();
    platform::Client<MessageBoxClient>::get().showMessageBox();
}

void PersonalCenterController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    setInTime();
}

void PersonalCenterController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    setIndexRecord();
}

void PersonalCenterController::setInTime() { pvInTime_ = centreNow(); }

// Records the stretch from pvInTime_ to now and leaves pvInTime_ unchanged, so a new stretch has
// to begin with setInTime. Besides appearing and disappearing, the app's move to the background
// and back closes and opens one.
void PersonalCenterController::setIndexRecord() {
    const int32_t out = centreNow();
    DialerUsageRecord::recordPVInTimeOutTimeRawOffset(
        "personalCenterPage", pvInTime_, out, platform::TimeZone::device().secondsFromGMT(platform::Clock::now()));
}

void PersonalCenterController::scrollViewDidScroll(platform::ScrollView& scroll) {
    double d = scroll.contentOffset().y - standardYoffset_;
    // The height comes from the banner view, which keeps its full size; the frame around it is
    // what gets cut below, so its height would change with the scroll.
    auto market = marketViewFactory_->getCurrentMarketView();
    const double m = market ? market->frame().size.height : 0;
    // The banner uses up the first m points. With m 60, a distance of 40 leaves 20 of banner and
    // passes -20 to the head; a distance of 100 leaves none and passes 40.
    const double r = headViewFactory_->doShrunkWithYOffset(d - m);
    // The head answers more than 1 before it starts fading; an alpha stays within 0...1.
    const double alpha = std::clamp(1 - r, 0.0, 1.0);
    // The row subtitles fade in as the head's figures fade out. Type 3 has both minutes and data
    // rows to fade, type 2 only the minutes.
    const int type = HeadViewFactory::getCurrentViewIndex();
    if (type == 3) {
        centerOperateManager_->setSubTitleAlpha(alpha, kOperateFreeCall);
        centerOperateManager_->setSubTitleAlpha(alpha, kOperateDataPack);
    } else if (type == 2) {
        centerOperateManager_->setSubTitleAlpha(alpha, kOperateFreeCall);
    }
    // A pull above the resting position is set back to it, so the banner cannot grow beyond its
    // full height.
    if (d < 0) {
        d = 0;
        scroll.setContentOffset({0, standardYoffset_});
    }
    const auto f = marketFrame_->frame();
    // The top edge stays put and only the height shrinks, so the clipping frame cuts the banner
    // from below.
    marketFrame_->setFrame({0, marketYoffset_, f.size.width, std::max(0.0, m - d)});
}

void PersonalCenterController::scrollViewDidEndDecelerating(platform::ScrollView&) {
    platform::NotificationCenter::defaultCenter().post(N_SCROLL_ENABLE, nullptr,
                                                       platform::Value::Dictionary{{KEY_SCROLL, true}});
}

// Without deceleration no end-of-deceleration call follows, so scrolling is reported as enabled
// right here; otherwise false is posted and scrollViewDidEndDecelerating posts true later.
void PersonalCenterController::scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) {
    platform::NotificationCenter::defaultCenter().post(N_SCROLL_ENABLE, nullptr,
                                                       platform::Value::Dictionary{{KEY_SCROLL, !willDecelerate}});
}
