#include "app/shell/DefaultsMigration.h"

#include <cstdlib>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/shell/LaunchNeighbours.h"
#include "app/shell/ShellConfiguration.h"
#include "app/uikit/FunctionUtility.h"

using platform::Value;

namespace {

// The date the platform calls the distant past (0001-01-01), so that the next check runs.
constexpr double kDistantPast = -62135769600.0;

// The integer a build-number text starts with; 0 for none.
int buildNumber(const std::optional<std::string>& text) { return text ? std::atoi(text->c_str()) : 0; }

}  // namespace

void DefaultsMigration::setDefaultKeys() {
    const auto last = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kLastLaunchVersion);
    if (last && *last == kBuildNumber) return;
    const int v = buildNumber(last);

    // 1. New to the product, or upgrading.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLaunchVersion)) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsZuviNewer, false);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNewerWizardRead, true);
    } else {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsZuviNewer, true);
    }
    // 2.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastLaunchVersion, kBuildNumber);
    // 3. Upgraders from before 5120 answered the first-free-call offer long ago.
    if (v < 5120 && last) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipFirstCall, true);
    // 4.
    if (v < 5110) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kScrolltipsview, false);
    // 5.
    if (v < 5130) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFlowStreamHeaderButton, true);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipStreamHeaderButton, true);
        if (auto udid = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kOpenudid))
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kZvopenudid, *udid);
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kOpenudid);
    }
    // Older builds kept the account secret in the user defaults (plain before 5170,
    // scrambled since); only a non-empty one means a login.
    const auto storedSecret = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterSecretCode);
    const bool hasSecret = storedSecret && !storedSecret->empty();
    // 6.
    if (v < 5130 && hasSecret) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kZuviUserHasLogin, true);
    // 7.
    if (v < 5150) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipBackCallEnable, true);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipAutoBackCallEnable, true);
    }
    // 8.
    if (v < 5160) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamShouldCopyLocalFile, true);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldMenuPointShow, true);
    }
    // 9.
    if (v < 5170) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipEnableCellData, true);
        if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
            const auto add = &LaunchNeighbours::addMessageBoxMessage;
            add("新规则", "从今天起，每天启动Zuvi都可以获得免费分钟数，每月最多可得400分钟。（分享功能不再赠送50分钟）",
                2, "", 0);
            add("新玩法", "每月400分钟不够用？快去活动大厅看看，还有更多奖励哦！", 2, "", 0);
        } else if (v > 0) {
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kMessageBoxDefaultMessageNeedAdd, true);
        }
        if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCallSpitButtonPressState) > 0)
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipCallSpitButtonPressState, 1);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalderProxyVersion, 7);
        Value::Array proxies;
        for (const auto& address : ShellConfiguration::defaultProxyAddresses()) proxies.emplace_back(address);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalderProxyDictionary, proxies);
    }
    // The secret moves into the device's secret store, in the clear there (the store is
    // the protection), and leaves the user defaults.
    if (storedSecret) {
        if (hasSecret) {
            auto plain = v < 5170 ? storedSecret : FunctionUtility::simpleDecodeForString(storedSecret);
            // Best effort: without it the person logs in again.
            if (plain && !plain->empty()) (void)FunctionUtility::setAccountSecret(plain);
        }
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kVoipRegisterSecretCode);
    }
    // 10.
    if (v < 5213) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamShouldCopyLocalFile, true);
    // 11. Every new build refreshes the configuration downloads and presentation files.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipFecCheck, kDistantPast);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipEdgeServerCheck, kDistantPast);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamGuidePointRefresh, true);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamShouldCopyLocalFile, true);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldMenuPointShow, true);
}
