#pragma once
// The login contract: every feature that needs an account calls checkLoginWithDelegate with
// a login delegate (DefaultLoginController or one of its kinds). A logged-in user goes on
// at once; otherwise the phone-number login page opens, and after its registration succeeds
// the network follow-up (service-request queue) and the page follow-up (main thread) run.
// removeLoginDefaultKeys is logout. The logged-in state is the user-defaults flag
// ZUVI_USER_HAS_LOGIN.
//
// The contract sits below the pages and the free-call engine it drives: it opens the login
// page through its route (route::Login) and asks the engine through FreeCallEngineClient,
// which the launch installs.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/account/ui/relogin/LoginProtocol.h"
#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}
struct VoipAccountInfo;

class LoginController {
public:
    // The login page's callbacks: the network follow-up (returns the result code that
    // stands for the registration's) and the page follow-up.
    using NetBlock = std::function<int()>;
    using UiBlock = std::function<void()>;

    // Main thread.
    static void checkLoginWithDelegate(const std::shared_ptr<LoginProtocol>& delegate);
    // Hands the number to the current login page; nothing without one. Main thread.
    static void setRegisterNumber(const std::string& number);
    // Logout. The account name and secret go every time; with the flag unset nothing else
    // happens. Main thread.
    static void removeLoginDefaultKeys();
    // The network follow-up for a delegate kind; service-request queue. Returns the account
    // query's code; a code other than 2000 removes the registration's credentials.
    static int onLoginSuccessForNetOperaion(int delegateId);
    // Whether the guide page is due; clears the flag when it is.
    static bool checkShowGuideController();
    // The page follow-up for a delegate (guide, jump, login page away, success callback).
    static void afterLoginOnPage(const std::shared_ptr<LoginProtocol>& delegate);
    // The login page opened last (kept until the next one replaces it).
    static std::shared_ptr<platform::ViewController> currentLoginPage();
    // Reports the push device token (XINGE_DEVICE_TOKEN) through the device reporter.
    static void reportDeviceToken();

    // The server operations of the follow-up and of logout (each synchronous, on the
    // service-request queue); the feature executor's unless replaced.
    struct Server {
        struct AccountAnswer {
            int resultCode = 0;
            std::shared_ptr<VoipAccountInfo> info;
        };
        std::function<AccountAnswer()> queryVOIPAccountInfo;
        std::function<void()> getVoipReward;
        std::function<void()> isTrafficNew;
        std::function<void()> getFlowAccount;
        std::function<void()> getPersonProfile;
        std::function<void(bool force, bool onlyVoip, bool onlyFlow)> getStreamHistory;
        std::function<bool()> logout;
    };
    // The free-call settings page, through its route.
    static std::shared_ptr<platform::ViewController> makeFreeCallPage();
    static bool isFreeCallPage(const std::shared_ptr<platform::ViewController>& page);
    // The feature executor's calls (tests put their own in: testing/ScopedLoginServer.h).
    static Server server();

    // Forgets the current login page (tests).
    static void resetForTesting();
};
