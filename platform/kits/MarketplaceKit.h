#pragma once
// The shopping platform's kit, as the application calls it: its SDK object (version,
// initialisation, URLs, services), its session with the logged-in user, the login service
// (a login page shown over a controller) and the item service (a platform page in the
// kit's own web view). Nothing leaves the device: every call is recorded, and the device
// side (MarketplaceKit) scripts the answers: whether initialisation succeeds, whether a
// user is logged in and under which nick, the end of a shown login page, and the trade
// results of a shown platform page. The controllers the kit's pages are shown over are
// opaque to it. Safe from any thread; callbacks run on the thread that finishes the page
// (the device side finishes on the main thread).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct TaeUser {
    // The account name as the platform shows it (not necessarily complete).
    std::string nick;
};

// A kit error: its localised description.
struct TaeError {
    std::string localizedDescription;
};

// The look of the kit's web page; a new instance has the kit's defaults.
struct TaeWebViewUISettings {};

// A trade result of the platform page.
struct TaeTradeResult {
    std::vector<std::string> paySuccessOrders;
};

class TaeSession {
public:
    static TaeSession& sharedInstance();
    bool isLogin() const;
    std::optional<TaeUser> getUser() const;
};

class ALBBLoginService {
public:
    using Success = std::function<void(TaeSession&)>;
    using Failure = std::function<void(const TaeError&)>;
    // The kit's login page over the controller; later exactly one callback runs.
    void showLogin(std::shared_ptr<void> controller, Success success, Failure failure);
    void logout();
};

class ALBBItemService {
public:
    using TradeSuccess = std::function<void(const TaeTradeResult&)>;
    using TradeFailure = std::function<void(const TaeError&)>;
    // The page in the kit's web view, pushed on the controller's navigation when isNeedPush.
    void showPage(std::shared_ptr<void> controller, bool isNeedPush, const std::string& pageUrl,
                  const TaeWebViewUISettings& settings, TradeSuccess success, TradeFailure failure);
};

class TaeSDK {
public:
    static TaeSDK& sharedInstance();
    void setAppVersion(const std::string& version);
    // Runs one of the callbacks before it returns (the device side decides which).
    void asyncInit(std::function<void()> success, std::function<void(const TaeError&)> failure);
    // True when the kit recognised and handled the URL (its own scheme).
    bool handleOpenURL(const std::string& url);
    // The services, made at each call.
    template <class Service>
    std::shared_ptr<Service> getService() {
        return std::make_shared<Service>();
    }
};

// The device side.
class MarketplaceKit {
public:
    // The scheme of the kit's own URLs.
    static constexpr const char* kScheme = "taesdk";

    // Calls in order: "setAppVersion:<v>", "asyncInit", "showLogin", "logout", "showPage".
    static std::vector<std::string> calls();
    static std::string appVersion();
    static void setInitSucceeds(bool succeeds);
    static void setLoggedIn(bool loggedIn);
    static void setNick(const std::string& nick);

    // Kept for the URL hand-over: every URL offered, and whether the kit also takes URLs
    // that are not its own.
    static bool handleOpenURL(const std::string& url);
    static std::vector<std::string> offeredURLs();
    static void setTakesURLs(bool takes);

    // The login page shown and not yet finished.
    static bool loginShowing();
    static std::shared_ptr<void> loginController();
    // Ends the login page: success logs the user in (the nick stays as set) and runs the
    // success callback; failure runs the failure callback with the text. False when no
    // login page shows.
    static bool finishLogin(bool success, const std::string& errorText = "");

    struct Page {
        std::string url;
        bool isNeedPush = false;
        std::shared_ptr<void> controller;
    };
    static std::vector<Page> shownPages();
    // Answers the newest page's trade; false when no page was shown.
    static bool finishTrade(bool success);

    static void resetForTesting();
};

}  // namespace platform
