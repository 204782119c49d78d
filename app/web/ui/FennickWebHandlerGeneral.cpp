// The general page commands: login checks, balance and token, stored values, dialogs,
// navigation, the complaint of the after-call page, sharing, task bonuses, the marketplace
// wallet and the share-bonus checks.
#include <algorithm>
#include <any>
#include <limits>
#include <map>

#include "calder/ServiceResult.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/share/FunctionUtilityShare.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ServerRecords.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include <cstdio>

#include "app/web/ui/CommonWebViewController.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/web/PageValues.h"
#include "app/web/WebRewardsClient.h"
#include "app/web/ui/testing/ScopedFeedbackPoster.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

using platform::Value;

namespace {

using Respond = Tamarack::ResponseCallback;

// How a complaint is posted (on the service-request queue): empty but in tests
// (testing/ScopedFeedbackPoster.h), the feature executor's.
fennick_web_handler::FeedbackPoster& feedbackPoster() {
    // Built on first use and returned by reference, so exchangeFeedbackPosterForTesting replaces
    // the same object that voipFeedback copies from.
    static fennick_web_handler::FeedbackPoster poster;
    return poster;
}

// The payload of a usage record that counts one event. Each call makes a fresh dictionary.
Value::Dictionary countOne() { return Value::Dictionary{{"count", Value(1)}}; }

// A page's dialog texts are capped as push dialogs are: a text longer than this is
// refused whole (laying out megabytes would hold the screen for seconds).
constexpr size_t kMaxDialogText = 4096;

// Reads one field of the page's data as text. The optional result lets callers tell a text that
// was not given from an empty one: showDialog makes a button without a page function from the
// former, while others fall back with value_or("").
std::optional<std::string> member(const Value& data, const char* key) { return pageText(pageMember(data, key)); }

// Brings a page's 64-bit number into the 32-bit range by saturating. 3000000000 becomes
// 2147483647, where a bare cast would wrap it to -1294967296.
int32_t clampToInt32(int64_t n) {
    // The explicit int64_t is needed because std::clamp deduces one type from all three arguments,
    // and the two limits are int32_t. The cast that follows then loses nothing.
    return static_cast<int32_t>(
        std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// An exact, case-sensitive match. setKey asks this before it writes, so a page cannot store a
// value of its own under a native name.
bool isReadOnlyNativeKey(const std::string& key) {
    const auto& keys = FennickWebHandler::readOnlyNativeKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The catalogue entry of a native value pages may read, by the page's key.
const UserDefaultsKeyInt* nativeEntry(const std::string& key) {
    // These are the same two entries as in readOnlyNativeKeys(), and the two lists must change
    // together. With a key listed only here, setKey would store the page's value under the pages'
    // prefix while getKey went on answering the native one.
    static constexpr const UserDefaultsKeyInt* kEntries[] = {&UserDefaultsCatalogue::kVoipBalance,
                                                             &UserDefaultsCatalogue::kFlowBonus};
    for (const auto* entry : kEntries)
        if (key == entry->name) return entry;
    // Null tells getKey that the key belongs to the page and is to be looked up among the page
    // keys.
    return nullptr;
}

// A plain file name of the application package: no folders, no way out.
bool isPlainFileName(const std::string& name) {
    // The ".." test looks anywhere in the name, so "a..b.html" is refused along with "../b.html",
    // while "b.html" passes. The zero byte is tested because a std::string can hold one in its
    // middle, where C-style file functions would end the name early.
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The page's share query as text: a text as it is, anything else as JSON.
std::optional<std::string> shareQuery(const Value& params) {
    // No query at all. Callers then start no share check and send the page no answer.
    if (params.isNull()) return std::nullopt;
    // Writing a text as JSON would wrap it in quotes and escape it, so a query the page has
    // already put together must skip that step.
    if (params.isString()) return params.stringValue();
    return platform::Json::write(params);
}

// Answers one stored value in the form the page's "type" asks for. A native key is settled first
// and returns early, so the pages' store and the page's default are not consulted for it. With
// empty data, respond is not called.
void getKey(const Value& data, const Respond& respond) {
    if (pageDataEmpty(data)) return;
    const std::string key = member(data, "key").value_or("");
    const std::optional<std::string> type = member(data, "type");
    const Value d = pageMember(data, "defaultValue");
    // A native value answers with its catalogue's type and default, never the page's.
    if (const auto* entry = nativeEntry(key)) {
        // Native entries are integers, so asking for one as "string" or "boolean" gets
        // "invalid_type" and not a converted value.
        respond(type == "integer" ? Value(UserDefaultsCatalogue::read(*entry)) : Value("invalid_type"));
        return;
    }
    // Any other key is the page's own, kept apart under the pages' prefix with the page's
    // type and default.
    const Value v = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPageKeys, key);
    if (type == "integer") {
        // A stored number wins. Anything else under the key, such as a text saved earlier with
        // type "string", counts as not set and gives way to the page's default, clamped as setKey
        // clamps what it stores.
        respond(Value(v.isNumber() ? v.intValue() : clampToInt32(pageInteger(d))));
    } else if (type == "boolean") {
        // The default is true only for the text "true", the same reading setKey gives to a boolean
        // value.
        const bool fallback = d.isString() && d.stringValue() == "true";
        // The page receives the number 1 or 0, not a JSON boolean.
        respond(Value((v.isNumber() ? v.boolValue() : fallback) ? 1 : 0));
    } else if (type == "string") {
        // Here the page's default also sets the kind of the answer: the stored value is returned
        // only when it is of the same kind. With the default "abc" and a stored 5, the page gets
        // "abc"; with the default 7 and a stored 5, it gets 5.
        if (!d.isNull()) {
            const bool sameKind = (d.isString() && v.isString()) || (d.isNumber() && v.isNumber()) ||
                                  (!d.isString() && !d.isNumber() && v.type() == d.type());
            respond(sameKind ? v : d);
        } else {
            // Without a default there is no kind to match, so only a stored text is returned and
            // anything else is answered with null.
            respond(v.isString() ? v : Value());
        }
    } else {
        respond(Value("invalid_type"));
    }
}

// Stores one value under the pages' prefix and answers "success", "invalid_type" or "fail". Empty
// data writes nothing and is answered with "success".
void setKey(const Value& data, const Respond& respond) {
    if (pageDataEmpty(data)) {
        respond(Value("success"));
        return;
    }
    const std::string key = member(data, "key").value_or("");
    const std::optional<std::string> type = member(data, "type");
    const Value v = pageMember(data, "value");
    // The type is checked before the key, so a native key sent with an unknown type is answered
    // with "invalid_type" and not with "fail". Past this point the type is one of three, which
    // lets the last branch below stand for "string" without a test.
    if (type != "integer" && type != "boolean" && type != "string") {
        respond(Value("invalid_type"));
        return;
    }
    // Native values are never written by pages.
    if (isReadOnlyNativeKey(key)) {
        respond(Value("fail"));
        return;
    }
    const auto& pages = UserDefaultsCatalogue::kPageKeys;
    // Integers are clamped and booleans are reduced to whether the value is the text "true". With
    // type "string" the value is stored as it came, whatever its kind, which is why getKey
    // compares kinds before it returns one.
    if (type == "integer")
        UserDefaultsCatalogue::write(pages, key, Value(clampToInt32(pageInteger(v))));
    else if (type == "boolean")
        UserDefaultsCatalogue::write(pages, key, Value(v.isString() && v.stringValue() == "true"));
    else
        UserDefaultsCatalogue::write(pages, key, v);
    respond(Value("success"));
}

// One share on the channel the page named.
void shareOnChannel(const std::string& channel, const std::string& title, const std::string& content,
                    const std::string& url, const std::string& imageUrl, const std::string& from) {
    // Channels differ in what they pass on: "timeline" and "qzone" send an empty text in place of
    // the content, and only "qq" and "qzone" use the image. A name that matches no branch shares
    // nothing.
    if (channel == "wechat") {
        FunctionUtilityShare::shareByWeixinAndDescriptionAndUrlAndFromWhere(title, content, url, from);
    } else if (channel == "timeline") {
        FunctionUtilityShare::shareByWeixinTimelineAndDescriptionAndUrlAndFromWhere(title, "", url, from);
    } else if (channel == "qq") {
        FunctionUtilityShare::shareByQQAndDescriptionAndUrlAndImageUrlAndFromWhere(title, content, url, imageUrl, from);
    } else if (channel == "qzone") {
        FunctionUtilityShare::shareByQQZoneAndDescriptionAndUrlAndImageUrlAndFromWhere(title, "", url, imageUrl, from);
    } else if (channel == "sms") {
        // The link has to be generated first, since the message carries that link and not the
        // page's url. If none can be made, an empty one is passed on.
        auto link = FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom(url, "sms020", "sms");
        FunctionUtilityShare::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere(link.value_or(""), false,
                                                                                    title + content, "", from);
    } else if (channel == "clipboard") {
        auto link = FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom(url, "clipboard020", "clipboard");
        FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere(link.value_or(""), false, from);
    }
}

}  // namespace

const std::vector<std::string>& FennickWebHandler::readOnlyNativeKeys() {
    // Built once on the first call, so the returned reference stays valid for later callers.
    // nativeEntry() lists the same entries for reading.
    static const std::vector<std::string> keys = {UserDefaultsCatalogue::kVoipBalance.name,
                                                  UserDefaultsCatalogue::kFlowBonus.name};
    return keys;
}

// Declared for tests in testing/ScopedFeedbackPoster.h.
fennick_web_handler::FeedbackPoster fennick_web_handler::exchangeFeedbackPosterForTesting(FeedbackPoster poster) {
    // The swap leaves the previous poster in the by-value parameter, which is then returned.
    // Passing that result back in restores the earlier state, and an empty poster brings back the
    // feature executor's own posting.
    std::swap(feedbackPoster(), poster);
    return poster;
}

// Judges the page by the URL the view shows at the moment of the call, so a page the view has
// moved to since the commands were registered is judged by its own address. If the view is gone
// the answer is no.
bool FennickWebHandler::pageMayHaveToken() const {
    auto view = web_view_.lock();
    return view && Tamarack::isTrustedPage(view->currentURL());
}

// Looks the name up in the table of general commands and registers it on the bridge. False means
// that the name is not one of them and nothing was registered. The registered function holds a
// plain this, so the bridge must not call it once the handler is gone.
bool FennickWebHandler::registerGeneralCommand(const std::string& name) {
    using Command = std::function<void(FennickWebHandler&, const Value&, const Respond&)>;
    // Takes a function that makes the delegate, not a delegate, because the table below is static:
    // each call then gets a new one. The answer is the same whatever comes of the login check.
    auto login = [](std::shared_ptr<LoginProtocol> (*make)()) {
        return Command([make](FennickWebHandler&, const Value&, const Respond& respond) {
            LoginController::checkLoginWithDelegate(make());
            respond(Value("register voip success"));
        });
    };
    // One table serves all handlers, so its entries capture no handler and receive the current one
    // as their first argument. An entry that captured this would tie every later handler to the
    // first one that registered a command.
    static const std::map<std::string, Command> commands = {
        {"registerVoip", login([]() -> std::shared_ptr<LoginProtocol> {
             return FreeCallLoginController::withOrigin("webview_register");
         })},
        {"dialerRecord",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             if (!pageDataEmpty(data)) {
                 auto path = member(data, "path");
                 Value values = pageMember(data, "value");
                 // Without a text path and a dictionary of values nothing is recorded, though the
                 // page gets the same answer.
                 if (path && values.isDictionary())
                     DialerUsageRecord::recordpathValues(*path, values.dictionaryValue());
             }
             respond(Value("dialerRecord voip success"));
         }},
        {"register",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             if (!pageDataEmpty(data)) {
                 const std::string origin = "webview_register";
                 const auto type = member(data, "type");
                 std::shared_ptr<LoginProtocol> delegate;
                 // A type that was not given equals none of these texts, so it ends at
                 // DefaultLoginController just as an unknown one does.
                 if (type == "voip")
                     delegate = FreeCallLoginController::withOrigin(origin);
                 else if (type == "flow")
                     delegate = CallFlowPacketLoginController::withOrigin(origin);
                 else if (type == "market")
                     delegate = MarketLoginController::withOrigin(origin);
                 else
                     delegate = DefaultLoginController::withOrigin(origin);
                 LoginController::checkLoginWithDelegate(delegate);
             }
             respond(Value("register voip success"));
         }},
        {"getAuthToken",
         [](FennickWebHandler& self, const Value&, const Respond& respond) {
             auto token = CalderFeatureExecutor::getToken();
             // Null stands for both cases, no token at hand and a page that may not have it, so
             // the page cannot tell them apart. The check is made on each call and not once at
             // registration.
             respond(token && self.pageMayHaveToken() ? Value(*token) : Value());
         }},
        {"getOSVersion", [](FennickWebHandler&, const Value&,
                            const Respond& respond) { respond(Value(platform::Device::systemVersion())); }},
        {"getRemainMinutes",
         [](FennickWebHandler&, const Value&, const Respond& respond) {
             // The balance goes out as text, for example "120", whereas getKey answers the same
             // entry as a number.
             respond(Value(std::to_string(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance))));
         }},
        {"pushViewController",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             auto name = member(data, "controller");
             auto page = name ? Navigator::makeNamed(*name) : nullptr;
             // The failure answer covers both a request without a controller name and a name the
             // Navigator makes no page for.
             if (!page) {
                 respond(Value("pushViewController fail"));
                 return;
             }
             if (auto navigation = self.navigation_.lock()) navigation->pushViewController(page, true);
             respond(Value("pushViewController success"));
         }},
        {"closeWindow",
         [](FennickWebHandler& self, const Value&, const Respond& respond) {
             if (auto owner = self.contro_.lock()) {
                 auto navigation = self.navigation_.lock();
                 // Popping removes whatever controller is on top, so it is used only when that is
                 // this handler's owner. Otherwise another page would be closed; an owner that is
                 // not on top is detached from its parent instead.
                 if (navigation && navigation->topViewController() == owner)
                     navigation->popViewController(true);
                 else
                     owner->removeFromParentViewController();
             }
             respond(Value("closeWindow over"));
         }},
        {"popToRoot",
         [](FennickWebHandler& self, const Value&, const Respond& respond) {
             if (auto navigation = self.navigation_.lock()) navigation->popToRootViewController(true);
             respond(Value("popToRoot over"));
         }},
        {"getKey", [](FennickWebHandler&, const Value& data, const Respond& respond) { getKey(data, respond); }},
        {"setKey", [](FennickWebHandler&, const Value& data, const Respond& respond) { setKey(data, respond); }},
        {"showDialog",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             if (!pageDataEmpty(data)) {
                 // A dialog's buttons can be pressed after this call has returned, when the
                 // handler may no longer exist. The weak pointer expires with the handler and is
                 // what makes the plain pointer beside it usable.
                 std::weak_ptr<bool> alive = self.alive_;
                 FennickWebHandler* handler = &self;
                 // Turns the name of a page function into the block for one button. The name is
                 // copied into the block, which is kept longer than the page's data.
                 auto pageFunction = [alive,
                                      handler](std::optional<std::string> name) -> DefaultUIAlertViewHandler::Block {
                     return [alive, handler, name] {
                         // This test must stay ahead of any use of handler. A button without a
                         // function name simply does nothing for the page.
                         if (!name || alive.expired()) return;
                         handler->bridge().callHandler(*name, Value(""), [](const Value&) {});
                     };
                 };
                 auto title = member(data, "title"), message = member(data, "message");
                 // All four texts are checked before any dialog is made. The limit counts bytes,
                 // so 4096 bytes pass and 4097 do not, and a text of three-byte characters may
                 // have 1365 of them.
                 for (const char* key : {"title", "message", "positive_text", "negative_text"})
                     if (member(data, key).value_or("").size() > kMaxDialogText) {
                         std::fprintf(stderr, "showDialog: refused: the %s is longer than %zu bytes\n", key,
                                      kMaxDialogText);
                         // The page gets the same answer as for a shown dialog; only the line on
                         // stderr tells of the refusal.
                         respond(Value("showDialog over"));
                         return;
                     }
                 // In this form the negative text, the negative function and the positive text are
                 // not used, though an overlong one among the texts has already had the dialog
                 // refused.
                 if (member(data, "positive_only") == "true") {
                     DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(
                         title, message, pageFunction(member(data, "positive_cb")));
                 } else {
                     // Mind the order: the button texts go in negative first, the blocks positive
                     // first.
                     DefaultUIAlertViewHandler::showAlertView(
                         title, message, member(data, "negative_text"), member(data, "positive_text"),
                         pageFunction(member(data, "positive_cb")), pageFunction(member(data, "negative_cb")));
                 }
             }
             // The answer does not carry the user's choice, which reaches the page through the
             // functions named in positive_cb and negative_cb.
             respond(Value("showDialog over"));
         }},
        {"popShareView",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             if (pageDataEmpty(data)) {
                 respond(Value("popShareView over"));
                 return;
             }
             const std::string title = member(data, "title").value_or(""),
                               content = member(data, "content").value_or("");
             const auto url = member(data, "url");
             const auto imageUrl = member(data, "image_url"), from = member(data, "from"),
                        dlgTitle = member(data, "dlg_title");
             std::vector<std::string> approaches;
             const Value list = pageMember(data, "approaches");
             // A value that is no array leaves the list empty, and entries that are not texts are
             // dropped. The count decides the form below, so ["qq", 5] counts as one approach and
             // is shared at once.
             if (list.isArray())
                 for (const auto& v : list.arrayValue())
                     if (v.isString()) approaches.push_back(v.stringValue());
             DialerUsageRecord::recordpathValues("EV_FLOW_PUSH_REDBAG", countOne());
             // Gives null when the navigation controller is gone or has no top page, in which case
             // the sheet is not shown. It captures self by reference and is used only within this
             // call.
             auto topView = [&self]() -> std::shared_ptr<platform::View> {
                 auto navigation = self.navigation_.lock();
                 auto top = navigation ? navigation->topViewController() : nullptr;
                 return top ? top->view() : nullptr;
             };
             const platform::Rect screen(0, 0, screenWidth(), screenHeight());
             // This sheet is built from the frame alone and takes neither title, content nor url
             // from the page, so it comes before the check that a url was given.
             if (approaches.empty()) {
                 auto sheet = VoipShareAllView::initWithFrame(screen);
                 sheet->setFromWhere(from);
                 if (auto view = topView()) view->addSubview(sheet);
                 return;
             }
             // Both remaining forms need a url. The user sees a short failure notice, and the page
             // gets an answer of its own for this case.
             if (!url || url->empty()) {
                 DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(std::string("分享失败！"), std::nullopt,
                                                                          nullptr);
                 respond(Value("popShareView url over"));
                 return;
             }
             // With two or more approaches the user picks one on the sheet. With a single one
             // there is nothing to pick, so it is shared directly.
             if (approaches.size() >= 2) {
                 auto sheet =
                     VoipShareAllView::initWithFrameTitleMsgUrlButtonArray(screen, title, content, url, approaches);
                 sheet->setFromWhere(from);
                 sheet->setImageUrl(imageUrl);
                 if (dlgTitle) sheet->setHeadTitle(*dlgTitle);
                 if (auto view = topView()) view->addSubview(sheet);
             } else {
                 // Reading the first approach and the url is valid here because an empty list and
                 // a missing url have both returned above.
                 shareOnChannel(approaches[0], title, content, *url, imageUrl.value_or(""), from.value_or(""));
             }
             respond(Value("popShareView over"));
         }},
        {"doTask",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             const int id = clampToInt32(pageInteger(pageMember(data, "task_id")));
             // The id is captured by value because the claim may run only after a login, when this
             // call has long returned.
             auto claim = [id] { platform::Client<WebRewardsClient>::get().claimTaskBonus(id); };
             // A user who is logged in claims at once. For anyone else the claim is handed to the
             // login as its success block, so without a successful login no bonus is claimed from
             // here.
             if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin))
                 claim();
             else
                 LoginController::checkLoginWithDelegate(
                     DefaultLoginController::withOriginAndLoginSuccessBlock("getTaskBonus", claim));
             respond(Value("popShareView over"));
         }},
        {"screenShotShare",
         [](FennickWebHandler&, const Value&, const Respond& respond) {
             DialerUsageRecord::recordpathValues("EV_FLOW_SHOW_FINISH_TASK", countOne());
             auto picture = ZVDialerResourceManager::getImage("flow_wechat_share_pic@2x.png");
             const auto color = ZVDialerResourceManager::getColorForStyle("flow_wechatSharePic_title_color")
                                    .value_or(platform::Color::blackColor());
             const double w = picture ? picture->size().width : 0;
             if (picture) {
                 // The labels are drawn in two steps, the second onto the result of the first, so
                 // p2 carries both. The first line covers 257 to 281 and the second starts at 288,
                 // which leaves a gap of 7 between them.
                 auto p1 = FunctionUtility::addLabelToImageAndTitleAndRectAndFontAndColor(
                     picture, "我已获得", platform::Rect(4, 257, w, 24), platform::Font::systemFont(24), color);
                 auto p2 = FunctionUtility::addLabelToImageAndTitleAndRectAndFontAndColor(
                     p1, std::to_string(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus)) + "MB",
                     platform::Rect(4, 288, w, 36), platform::Font::systemFont(36), color);
                 ZVShareController::controller()->voipWechatSharePic(p2);
             } else {
                 ZVShareController::controller()->voipWechatSharePic(nullptr);
             }
             respond(Value("screenShotShare over"));
         }},
        {"openWebViewController",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             if (!pageDataEmpty(data)) {
                 // Without a file name the page is opened with an empty one and its url. A name
                 // that is given but not plain, such as "a/b.html", opens nothing, and the answer
                 // is still the same.
                 auto fileName = member(data, "file_name");
                 // A local file only by its plain name.
                 if (!fileName || isPlainFileName(*fileName)) {
                     auto page = std::make_shared<HandlerWebViewController>();
                     page->setUrl_string(member(data, "url").value_or(""));
                     page->setHeader_title(member(data, "title"));
                     page->setFile_name(fileName.value_or(""));
                     // The page goes onto the application's navigation controller, not onto
                     // navigation_ as in pushViewController.
                     if (auto navigation = AppContext::get().navigationController())
                         navigation->pushViewController(page, true);
                 }
             }
             respond(Value("openWebViewController over"));
         }},
        {"redirectWeb",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             // Casting an owner that is already gone also gives null, so the one test below covers
             // both that case and an owner of another type.
             auto page = std::dynamic_pointer_cast<CommonWebViewController>(self.contro_.lock());
             if (!page) return;
             if (!pageDataEmpty(data)) {
                 page->setHeader_title(member(data, "webTitle"));
                 page->reloadUrl(member(data, "url").value_or(""));
             }
             respond(Value("redirectWeb over"));
         }},
        {"voipFeedback",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             auto page = std::dynamic_pointer_cast<CommonWebViewController>(self.contro_.lock());
             if (!page) return;
             // The pointer form of any_cast gives null when the page holds some other type, where
             // the reference form would throw. The type has to match exactly, and the shared
             // pointer inside may itself be null, hence the two tests.
             const auto* record = std::any_cast<std::shared_ptr<VoipFeedbackInfo>>(&page->relatedObject());
             if (!record || !*record) return;
             // This shared pointer keeps the record alive until the main-thread block has run,
             // even if the page is closed during the upload.
             std::shared_ptr<VoipFeedbackInfo> info = *record;
             // The page sends the reason as the data itself, not as a field of it. It is noted on
             // the record even when nothing is to be uploaded.
             info->reasonId = clampToInt32(pageInteger(data));
             if (info->shouldUpload) {
                 // A copy goes to the queue; the outcome comes back to the record on the
                 // main thread: a confirmed upload ends the uploads, a failed one does not.
                 const VoipFeedbackInfo sent = *info;
                 // Copied here and not read on the queue, so a complaint goes to the poster in
                 // place when it was made even if a test swaps it before the queued work runs.
                 auto poster = feedbackPoster();
                 CalderFeatureExecutor::getQueue()->async([sent, poster, info] {
                     const int code = poster ? poster(sent) : CalderFeatureExecutor::postFeedback(sent);
                     platform::Queue::main()->async([code, info] {
                         if (code != calder::code(calder::ServiceResult::Success)) return;
                         info->uploaded = true;
                         info->shouldUpload = false;
                     });
                 });
             }
             // Says nothing about the upload, whose outcome is kept on the record only.
             respond(Value("voipFeedback over"));
         }},
        {"TaobaoFlow",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             const int amount = clampToInt32(pageInteger(pageMember(data, "number")));
             // The owner is held weakly, so the client may be given null when the page has gone.
             platform::Client<WebRewardsClient>::get().taobaoFlow(self.contro_.lock(), amount);
             respond(Value("TaobaoFlow over"));
         }},
        {"TaobaoOpen",
         [](FennickWebHandler& self, const Value&, const Respond& respond) {
             DialerUsageRecord::recordpathValues("EV_FLOW_OPEN_BY_TAOBAO", countOne());
             platform::Client<WebRewardsClient>::get().taobaoOpen(self.contro_.lock());
             respond(Value("TaobaoOpen over"));
         }},
        {"tryShareWithParams",
         [](FennickWebHandler&, const Value& data, const Respond&) {
             // Starts the check with true and no callback, where queryShareData passes false and
             // waits to hear the result. The page gets no answer from this command.
             auto query = shareQuery(pageMember(data, "params"));
             if (query) platform::Client<WebRewardsClient>::get().startShareCheck(*query, true, nullptr);
         }},
        {"tryShareWithReference",
         [](FennickWebHandler&, const Value& data, const Respond&) {
             // The sign is tested before the cast to unsigned, which would turn -1 into
             // 18446744073709551615. Zero is dropped too; queryShareData likewise treats it as no
             // reference.
             const int64_t reference = pageInteger(pageMember(data, "params"));
             if (reference > 0)
                 platform::Client<WebRewardsClient>::get().shareWithReference(static_cast<uint64_t>(reference));
         }},
        {"queryShareData",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             auto query = shareQuery(pageMember(data, "params"));
             if (!query) return;
             // The callback has to be built before startShareCheck returns the reference it
             // reports, so both share this cell. It holds 0 until the assignment is done.
             auto reference = std::make_shared<uint64_t>(0);
             *reference = platform::Client<WebRewardsClient>::get().startShareCheck(
                 *query, false, [reference, respond](bool offered) {
                     // The page hears back only when a share is offered and the reference is
                     // known. It is sent as text because a JavaScript number is exact only up to
                     // 2^53, and a 64-bit reference can exceed that.
                     if (offered && *reference != 0) respond(Value(std::to_string(*reference)));
                 });
         }},
    };
    auto it = commands.find(name);
    if (it == commands.end()) return false;
    // The function registered below keeps this reference. It stays valid because the table is
    // static and is not changed after it is built.
    const Command& command = it->second;
    bridge_->registerHandler(
        name, [this, &command](const Value& data, const Respond& respond) { command(*this, data, respond); });
    return true;
}
