/*
 * Builds the personal centre's rows from stored user defaults and turns a row's press into a page,
 * a login check or a logout prompt. A rebuild runs from generateSection through addSection, which
 * creates the sections and records in typeDic_ which section holds a type; adjustHeight then
 * places them and refreshPelhamPush sets the badges. Later changes to a single row go by type
 * through sectionFor to its section. A press comes back through the delegate that info puts into
 * the row, so the manager has to be owned by a shared_ptr before rows are generated. sectionArray_
 * and typeDic_ must be filled and cleared together.
 */
#include "app/account/ui/centre/CenterOperateManager.h"

#include "app/uikit/Navigator.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace {

platform::Color managerStyleColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

}  // namespace

std::shared_ptr<CenterOperateManager> CenterOperateManager::initWithHostView(platform::View& host,
                                                                             const platform::Rect& area) {
    // The manager must already belong to a shared_ptr when generateSection runs, because info
    // calls shared_from_this; a constructor could not do this work.
    auto manager = std::make_shared<CenterOperateManager>();
    manager->originFrame_ = area;
    manager->bgView_ = std::make_shared<platform::View>(area);
    manager->bgView_->setBackgroundColor(managerStyleColor("personalCenterController_head_view_bg_color"));
    host.addSubview(manager->bgView_);
    manager->generateSection();
    return manager;
}

// Fills the localized format's first "%@" with the number, so 9999 stays "9999" and 10000 becomes
// "9999+". A format without the placeholder gives the bare number.
std::string CenterOperateManager::minutesText(int minutes) {
    const std::string number = minutes < 10000 ? std::to_string(minutes) : "9999+";
    std::string format = platform::L("personal_center_left_minutes_string");
    // The 2 is the length of "%@", so the text on both sides of the placeholder is kept.
    if (const auto at = format.find("%@"); at != std::string::npos) return format.replace(at, 2, number);
    return number;
}

// A bonus of 0 is ambiguous, and kFlowTrafficNew decides it: 0 gives "0MB" while the flag is false
// and no text once it is true. A negative bonus gives no text either.
// HeadViewFactory::getCurrentViewIndex uses the same condition to choose its view, so change both
// together.
std::string CenterOperateManager::bonusText() {
    const int bonus = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus);
    if (bonus > 0 || (bonus == 0 && !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowTrafficNew)))
        return std::to_string(bonus) + "MB";
    return "";
}

std::string CenterOperateManager::accountText() {
    const auto name = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName);
    if (!name) return "";
    const std::string& s = *name;
    // Counts from the end: a name of 14 characters is cut from index 3, and one of 11 or fewer is
    // returned whole.
    return s.size() > 11 ? s.substr(s.size() - 11) : s;
}

// Fills in what the rows have in common; callers set the sub-title fields on the returned copy.
CenterOperateInfo CenterOperateManager::info(int type, const char* glyph, const char* font, const std::string& title,
                                             const char* guidePoint, const char* color) const {
    CenterOperateInfo info;
    info.type = type;
    info.iconText = glyph;
    info.iconTypeName = font;
    info.labelText = title;
    info.guidePointId = guidePoint;
    info.iconColor = color;
    // This method is const, so shared_from_this yields a pointer to const and the cast makes it
    // usable as a delegate. The row info holds it weakly, so rows do not keep their manager alive.
    info.delegate = std::const_pointer_cast<CenterOperateManager>(shared_from_this());
    return info;
}

void CenterOperateManager::addSection(const std::vector<CenterOperateInfo>& infos) {
    auto section = std::make_unique<CenterOperateSectionAction>(*bgView_);
    for (const auto& i : infos) {
        // The section is not in sectionArray_ yet, so the current size is the index it will get
        // below. If a type were added twice, the later section would win the lookup.
        typeDic_[i.type] = sectionArray_.size();
        section->addOperateInfo(i);
    }
    sectionArray_.push_back(std::move(section));
}

void CenterOperateManager::addFirstSection() {
    auto voip = info(kOperateFreeCall, "D", "iPhoneIcon3", platform::L("personal_center_setting_free_call"),
                     "voipc2c_menu", "personal_center_headview_voip_color");
    voip.labelSubText = minutesText(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance));
    // The text is filled in although the sub-title is flagged hidden, here and on the data row, so
    // it is already there for a later setSubTitleAlpha.
    voip.subtitleHidden = true;
    auto flow = info(kOperateDataPack, "B", "iPhoneIcon2", platform::L("personal_center_setting_data_pack"), "flow",
                     "personal_center_headview_flow_color");
    flow.labelSubText = bonusText();
    flow.subtitleHidden = true;
    addSection({voip, flow,
                info(kOperateCoupon, "B", "iPhoneIcon3", platform::L("personal_center_setting_coupon"), "coupon",
                     "personal_center_headview_grace_color"),
                info(kOperateActivity, "C", "iPhoneIcon3", platform::L("personal_center_setting_activity_center"),
                     "market", "personal_center_headview_market_color")});
}

void CenterOperateManager::addSecondSection() {
    addSection(
        {info(kOperateThemes, "n", "iPhoneIcon3", platform::L("Themes"), "skin", "personal_center_func_icon_color"),
         info(kOperateHelp, "h", "iPhoneIcon3", platform::L("personal_center_setting_help"), "help",
              "personal_center_func_icon_color")});
}

void CenterOperateManager::addThirdSection() {
    auto out = info(kOperateLogout, "C", "iPhoneIcon2", platform::L("personal_center_setting_logout"), "",
                    "personal_center_func_icon_color");
    out.labelSubText = accountText();
    addSection({out});
}

// Only appends, so a second call needs the cleared state that refreshSettingData prepares. The
// logout section exists only if the login flag is set at this moment; a later login or logout
// shows up after a rebuild.
void CenterOperateManager::generateSection() {
    addFirstSection();
    addSecondSection();
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) addThirdSection();
    adjustHeight();
    refreshPelhamPush();
}

// A section without height adds neither itself nor the 30 point gap, so the next one takes its
// place.
double CenterOperateManager::getSectionOriginY(int y, int height) { return height <= 0 ? y : y + height + 30; }

// Walks the sections from the top, each origin following from the previous origin and height. With
// rows of 56 points, four rows give 224, so the second section starts at 254; its two rows give
// 112, so the third starts at 396, and with one row the content is 452 high.
void CenterOperateManager::adjustHeight() {
    double y = 0, h = 0;
    for (const auto& section : sectionArray_) {
        y = getSectionOriginY(static_cast<int>(y), static_cast<int>(h));
        section->setOriginY(y);
        // Has to come before the height is read, since this is where the section drops its hidden
        // rows from its size.
        section->adjustHeight();
        h = section->getSectionHeight();
    }
    contentHeight_ = y + h;
    auto f = bgView_->frame();
    f.size.height = contentHeight_;
    bgView_->setFrame(f);
}

void CenterOperateManager::refreshSettingData() {
    // Works on its own copy of the list, because removing a view changes the parent's subviews
    // during the loop.
    const auto subs = bgView_->subviews();
    for (const auto& sub : subs) sub->removeFromSuperview();
    sectionArray_.clear();
    // The stored indexes point into the sectionArray_ just emptied and would be wrong for the new
    // sections.
    typeDic_.clear();
    generateSection();
}

void CenterOperateManager::refreshPelhamPush() {
    for (const auto& section : sectionArray_) section->refreshPelhamPush();
}

CenterOperateSectionAction& CenterOperateManager::sectionFor(int type) {
    // A type without a section reads as section 0.
    const auto it = typeDic_.find(type);
    // Falling back to section 0 is harmless for an unknown type, since that section finds no such
    // row and does nothing. The array must not be empty, as at() would throw; callers check that
    // first.
    const size_t index = it == typeDic_.end() ? 0 : it->second;
    return *sectionArray_.at(index);
}

void CenterOperateManager::setSubTitle(const std::string& subtitle, int type) {
    if (!sectionArray_.empty()) sectionFor(type).setSubTitle(subtitle, type);
}

void CenterOperateManager::setSubTitleAlpha(double alpha, int type) {
    if (!sectionArray_.empty()) sectionFor(type).setSubTitleAlpha(alpha, type);
}

void CenterOperateManager::setDotType(int dotType, int num, int type) {
    if (!sectionArray_.empty()) sectionFor(type).setDotType(dotType, num, type);
}

void CenterOperateManager::setOperateHidden(bool hidden, int type) {
    if (sectionArray_.empty()) return;
    sectionFor(type).setOperateHidden(hidden, type);
    // Hiding or showing a row changes its section's height and so the origin of the sections below
    // it.
    adjustHeight();
}

void CenterOperateManager::clearHighlightState() {
    for (const auto& section : sectionArray_) section->clearHighlightState();
}

void CenterOperateManager::setSkinChange() {
    bgView_->setBackgroundColor(managerStyleColor("personalCenterController_head_view_bg_color"));
    for (const auto& section : sectionArray_) section->setSkinChange();
}

// The guide point stays unset when no row has this type; the action for a known type still runs,
// but nothing is reported and no badge is touched.
void CenterOperateManager::onOperatePress(int type) {
    // The row's action may rebuild the sections (logout), so the guide point is read first.
    std::optional<std::string> guidePoint;
    if (!sectionArray_.empty()) guidePoint = sectionFor(type).getGuidePointId(type);
    switch (type) {
    case kOperateFreeCall: jumpToVOIP(); break;
    case kOperateDataPack: jumpToFlow(); break;
    case kOperateCoupon: grace(); break;
    case kOperateActivity: jumpToMarket(); break;
    case kOperateThemes: skin(); break;
    case kOperateHelp: help(); break;
    case kOperateLogout: logout(); break;
    default: break;
    }
    if (!guidePoint) return;
    if (auto presentation = PelhamManager::sharedPSInstance()) presentation->getGuidePointClicked(*guidePoint);
    // Looks the row up again by type instead of keeping a pointer, so it also works if the action
    // has replaced the sections.
    setDotType(kOperateDotNone, 0, type);
}

// A null page, which a route without a page gives, or a missing navigation controller makes this a
// no-op.
void CenterOperateManager::push(const std::shared_ptr<platform::ViewController>& page) {
    auto navigation = AppContext::get().navigationController();
    if (page && navigation) navigation->pushViewController(page, true);
}

// This row and the next three push no page themselves; they hand the login check an object that
// carries the origin of the request.
void CenterOperateManager::jumpToVOIP() {
    LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("personal_center_voip"));
}

void CenterOperateManager::jumpToFlow() {
    LoginController::checkLoginWithDelegate(CallFlowPacketLoginController::withOrigin("personal_center_flow"));
}

void CenterOperateManager::grace() {
    LoginController::checkLoginWithDelegate(CouponLoginController::withOrigin("personal_center_coupon"));
}

void CenterOperateManager::jumpToMarket() {
    LoginController::checkLoginWithDelegate(MarketLoginController::withOrigin("personal_center_market"));
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamGuidePointMarket, false);
}

void CenterOperateManager::skin() { push(std::make_shared<SkinSettingViewController>()); }

void CenterOperateManager::help() {
    push(Navigator::make(route::FeedbackFaq{}));
    // Clears the new-feedback hint only; the unread count that refreshPelhamPush puts on the help
    // row is a separate value and is not written here.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackNewHint, false);
}

void CenterOperateManager::gestureDial() { push(Navigator::make(route::GestureSettings{})); }
void CenterOperateManager::dialAssistant() { push(Navigator::make(route::DialAssistant{})); }
void CenterOperateManager::setting() { push(Navigator::make(route::Settings{})); }

// Only asks; the login keys are removed in the confirm callback. The pressed row's highlight would
// otherwise stay on behind the alert, so it is cleared first.
void CenterOperateManager::logout() {
    clearHighlightState();
    // The alert may outlive this manager, so the callback holds it weakly. Confirming still
    // removes the login keys and records the choice if the manager is gone; only the delegate's
    // page rebuild is skipped.
    std::weak_ptr<CenterOperateManager> weak = weak_from_this();
    DefaultUIAlertViewHandler::showAlertView(
        platform::L("personal_center_logout_hint"), std::nullopt, platform::L("personal_center_logout_cancel"),
        platform::L("personal_center_logout_confirm"),
        [weak] {
            LoginController::removeLoginDefaultKeys();
            DialerUsageRecord::recordpathValues("path_personal_center",
                                                platform::Value::Dictionary{{"center_click_logout_confirm", 1}});
            if (auto self = weak.lock())
                if (auto d = self->delegate_.lock()) d->forceToChangeHeadView();
        },
        [] {
            // Cancelling records 0 under the key that confirming records as 1, and leaves the
            // login state alone.
            DialerUsageRecord::recordpathValues("path_personal_center",
                                                platform::Value::Dictionary{{"center_click_logout_confirm", 0}});
        });
}
