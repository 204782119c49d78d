#pragma once
// The pages one area opens in another, as typed routes: each route names a page and carries
// what the page needs. The navigator (Navigator.h) makes and opens them; app/shell registers
// each route's maker at launch. Some routes also have a name, the key by which outside data
// (pushes, presentation actions, web pages, advertisement targets) may open them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

class DetailGroupInfo;
class GroupSelectorDelegate;
struct HangupModel;

namespace route {

// The root page: the tabs of contacts (0), the dial pad (1) and local services (2). Handed
// to the open root page, it selects `tab` (none: -1); with `keypad`, the dial pad's keypad
// is brought up as well. Read from the page, `tab` is the selected one.
struct Root {
    static constexpr const char* kRoute = "Root";
    static constexpr int kDialTab = 1;
    int tab = -1;
    bool keypad = false;
};
// The contact page of a person (id > 0), else of a number.
struct ContactPage {
    static constexpr const char* kRoute = "ContactPage";
    int32_t personID = -1;
    std::optional<std::string> number;
};

// The settings pages: the main page (type 0) or another settings page of that type.
struct Settings {
    static constexpr const char* kRoute = "Settings";
    int pageType = 0;
};
// The feedback centre's entry page (its questions and answers, the settings' help row).
struct FeedbackFaq {
    static constexpr const char* kRoute = "FeedbackFaq";
};
// The feedback conversation page.
struct Feedback {
    static constexpr const char* kRoute = "Feedback";
};
// The gesture-dialling settings.
struct GestureSettings {
    static constexpr const char* kRoute = "GestureSettings";
};
// The dialling assistant.
struct DialAssistant {
    static constexpr const char* kRoute = "DialAssistant";
};
// The free-call settings page.
struct FreeCallSettings {
    static constexpr const char* kRoute = "FreeCallSettings";
};
// The data-traffic wallet.
struct Wallet {
    static constexpr const char* kRoute = "Wallet";
};
// The calling screen for a number in a mode of the free-call library (it starts the call
// itself).
struct CallScreen {
    static constexpr const char* kRoute = "CallScreen";
    std::string number;
    int mode = 0;
};
// The after-call page of a call's model.
struct AfterCall {
    static constexpr const char* kRoute = "AfterCall";
    std::shared_ptr<const HangupModel> model;
};
// The one-time call-back explanation; its OK opens the calling screen in call-back mode.
struct CallbackWizard {
    static constexpr const char* kRoute = "CallbackWizard";
    std::string number;
};
// The gesture editor for the dial pad's last unrecognised stroke.
struct GestureEditor {
    static constexpr const char* kRoute = "GestureEditor";
};
// The gesture action picker of a contact.
struct GestureActionPicker {
    static constexpr const char* kRoute = "GestureActionPicker";
    int32_t personID = -1;
};
// The group selector page of a person, telling the delegate (held until the page is gone)
// when it is left; the rows are its first list (empty: the page builds its own).
struct GroupSelector {
    static constexpr const char* kRoute = "GroupSelector";
    int32_t personId = -1;
    std::shared_ptr<GroupSelectorDelegate> delegate;
    std::vector<std::shared_ptr<DetailGroupInfo>> rows;
};
// The login page of the login contract, with the login's pre-information and the
// contract's two follow-ups (the network one returns the registration's result code).
// Handed to the open page, `registerNumber` goes into its number field.
struct Login {
    static constexpr const char* kRoute = "Login";
    std::optional<platform::Value::Dictionary> preInfo;
    std::function<int()> net;
    std::function<void()> ui;
    std::optional<std::string> registerNumber;
};
// The login page of the password login.
struct LoginPass {
    static constexpr const char* kRoute = "LoginPass";
};
// The personal centre.
struct PersonalCenter {
    static constexpr const char* kRoute = "PersonalCenter";
};
// The service accounts' list.
struct ServiceAccounts {
    static constexpr const char* kRoute = "ServiceAccounts";
};
// The skin settings.
struct SkinSettings {
    static constexpr const char* kRoute = "SkinSettings";
};
// The in-app browser with the page commands, showing `url` under `title`; `scriptBridge` says
// whether the page may get the script bridge.
struct Browser {
    static constexpr const char* kRoute = "Browser";
    std::string url;
    std::optional<std::string> title;
    bool scriptBridge = false;
};
// The guide page after a new account's first login.
struct LoginGuide {
    static constexpr const char* kRoute = "LoginGuide";
};
// The market page a login was made for: the in-app browser with the page commands (its
// script bridge only for the application's own hosts).
struct MarketPage {
    static constexpr const char* kRoute = "MarketPage";
    std::string url;
    std::string title;
};
// The coupons page a login was made for: the local-services web page, already loading.
struct CouponPage {
    static constexpr const char* kRoute = "CouponPage";
    std::string url;
    std::string title;
};
// The presentation library's web page (its events go to the library; page commands only for
// trusted pages).
struct PresentationWeb {
    static constexpr const char* kRoute = "PresentationWeb";
    std::string url;
    std::string title;
};
// The plain web page (no page commands) showing `url` under `title`.
struct WebPage {
    static constexpr const char* kRoute = "WebPage";
    std::string url;
    std::string title;
};

}  // namespace route

using PageRoute =
    std::variant<route::Root, route::Settings, route::FeedbackFaq, route::Feedback, route::GestureSettings,
                 route::DialAssistant, route::LoginPass, route::PersonalCenter, route::ServiceAccounts,
                 route::SkinSettings, route::FreeCallSettings, route::Wallet, route::GestureEditor,
                 route::GestureActionPicker, route::CallScreen, route::CallbackWizard, route::Browser, route::WebPage,
                 route::LoginGuide, route::MarketPage, route::CouponPage, route::GroupSelector, route::AfterCall,
                 route::PresentationWeb, route::ContactPage, route::Login>;
