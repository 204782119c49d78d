#include "app/shell/DefaultsMigration.h"

#include <cstdlib>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/shell/LaunchNeighbours.h"
#include "app/shell/ShellConfiguration.h"
#include "app/uikit/FunctionUtility.h"

using platform::Value;
using UDM = UserDefaultsManager;

namespace {

// The date the platform calls the distant past (0001-01-01), so that the next check runs.
constexpr double kDistantPast = -62135769600.0;

// The integer a build-number text starts with; 0 for none.
int buildNumber(const std::optional<std::string>& text) { return text ? std::atoi(text->c_str()) : 0; }

}  // namespace

void DefaultsMigration::setDefaultKeys() {
    const auto last = UDM::stringForKey("LAST_LAUNCH_VERSION");
    if (last && *last == kBuildNumber) return;
    const int v = buildNumber(last);

    // 1. New to the product, or upgrading.
    if (UDM::stringForKey("FIRST_LAUNCH_VERSION")) {
        UDM::setBoolValueForKey(false, "IS_ZUVI_NEWER");
        UDM::setBoolValueForKey(true, "NEWER_WIZARD_READ");
    } else {
        UDM::setBoolValueForKey(true, "IS_ZUVI_NEWER");
    }
    // 2.
    UDM::setObjectForKey(Value(kBuildNumber), "LAST_LAUNCH_VERSION");
    // 3. Upgraders from before 5120 answered the first-free-call offer long ago.
    if (v < 5120 && last) UDM::setBoolValueForKey(true, "VOIP_FIRST_CALL");
    // 4.
    if (v < 5110) UDM::setBoolValueForKey(false, "scrollTipsView");
    // 5.
    if (v < 5130) {
        UDM::setBoolValueForKey(true, "FLOW_STREAM_HEADER_BUTTON");
        UDM::setBoolValueForKey(true, "VOIP_STREAM_HEADER_BUTTON");
        Value udid = UDM::objectForKey("OpenUDID");
        if (!udid.isNull()) UDM::setObjectForKey(udid, "ZVOpenUDID");
        UDM::removeObjectForKey("OpenUDID");
    }
    // Older builds kept the account secret in the user defaults (plain before 5170,
    // scrambled since); only a non-empty one means a login.
    const auto storedSecret = UDM::stringForKey("VOIP_REGISTER_SECRET_CODE");
    const bool hasSecret = storedSecret && !storedSecret->empty();
    // 6.
    if (v < 5130 && hasSecret) UDM::setBoolValueForKey(true, UserDefaultsCatalogue::kZuviUserHasLogin.name);
    // 7.
    if (v < 5150) {
        UDM::setBoolValueForKey(true, "VOIP_BACK_CALL_ENABLE");
        UDM::setBoolValueForKey(true, UserDefaultsCatalogue::kVoipAutoBackCallEnable.name);
    }
    // 8.
    if (v < 5160) {
        UDM::setBoolValueForKey(true, UserDefaultsCatalogue::kPelhamShouldCopyLocalFile.name);
        UDM::setBoolValueForKey(true, "SHOULD_MENU_POINT_SHOW");
    }
    // 9.
    if (v < 5170) {
        UDM::setBoolValueForKey(true, "VOIP_ENABLE_CELL_DATA");
        if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
            auto add = LaunchNeighbours::current().addMessageBoxMessage;
            add("新规则", "从今天起，每天启动Zuvi都可以获得免费分钟数，每月最多可得400分钟。（分享功能不再赠送50分钟）",
                2, "", 0);
            add("新玩法", "每月400分钟不够用？快去活动大厅看看，还有更多奖励哦！", 2, "", 0);
        } else if (v > 0) {
            UDM::setBoolValueForKey(true, "MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD");
        }
        if (UDM::intValueForKey("VOIP_CALL_SPIT_BUTTON_PRESS_STATE") > 0)
            UDM::setIntValueForKey(1, "VOIP_CALL_SPIT_BUTTON_PRESS_STATE");
        UDM::setIntValueForKey(7, "CALDER_PROXY_VERSION");
        Value::Array proxies;
        for (const auto& address : ShellConfiguration::defaultProxyAddresses()) proxies.emplace_back(address);
        UDM::setObjectForKey(Value(proxies), "CALDER_PROXY_DICTIONARY");
    }
    // The secret moves into the device's secret store, in the clear there (the store is
    // the protection), and leaves the user defaults.
    if (storedSecret) {
        if (hasSecret) {
            auto plain = v < 5170 ? storedSecret : FunctionUtility::simpleDecodeForString(storedSecret);
            if (plain && !plain->empty()) FunctionUtility::setAccountSecret(plain);
        }
        UDM::removeObjectForKey("VOIP_REGISTER_SECRET_CODE");
    }
    // 10.
    if (v < 5213) UDM::setBoolValueForKey(true, UserDefaultsCatalogue::kPelhamShouldCopyLocalFile.name);
    // 11. Every new build refreshes the configuration downloads and presentation files.
    UDM::setObjectForKey(Value::date(kDistantPast), "VOIP_FEC_CHECK");
    UDM::setObjectForKey(Value::date(kDistantPast), "VOIP_EDGE_SERVER_CHECK");
    UDM::setBoolValueForKey(true, "PELHAM_GUIDE_POINT_REFRESH");
    UDM::setBoolValueForKey(true, UserDefaultsCatalogue::kPelhamShouldCopyLocalFile.name);
    UDM::setBoolValueForKey(true, "SHOULD_MENU_POINT_SHOW");
}
