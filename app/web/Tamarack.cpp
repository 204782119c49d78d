/*
 * Carries JSON messages between native code and the script of a trusted page. Outgoing messages
 * wait in a startup queue until a page has loaded and the bridge scripts are in place; after that
 * each one is evaluated as a script call. For the other direction the page navigates to a special
 * address, which is cancelled and answered by fetching the page's own queue and running a handler
 * for each message. Answers find their callback through an id in either direction. The bridge sits
 * in front of the view's real delegate and forwards the loading events to it.
 */
#include "app/web/Tamarack.h"
#include "app/web/testing/ScopedTamarackLogSink.h"

#include <algorithm>
#include <cstdio>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/web/LocalStorage.h"
#include "app/web/ScriptLiteral.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Value.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/kits/ShareKit.h"
#include "platform/net/Url.h"

using platform::Value;

namespace {

const char kScheme[] = "tmrkscheme";
const char kQueueHost[] = "__TMRK_QUEUE_MESSAGE__";

// Shared by all bridges in the process, which is why it has a lock while the bridge's own members
// are used without one.
struct Settings {
    platform::Mutex mutex;
    bool logging GUARDED_BY(mutex) = false;
    std::function<void(const std::string&)> sink GUARDED_BY(mutex);
};
Settings& settings() {
    static Settings s;
    return s;
}

void systemLog(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        platform::MutexLock lock(settings().mutex);
        // Copied under the lock and called after it is released, so a sink may itself log or be
        // exchanged without a deadlock.
        sink = settings().sink;
    }
    if (sink) {
        sink(line);
    } else {
        platform::logf(platform::LogLevel::Info, "%s\n", line.c_str());
    }
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct ParsedUrl {
    std::string scheme, host, path;
};

ParsedUrl parseUrl(const std::string& url) {
    ParsedUrl p;
    size_t colon = url.find(':');
    if (colon == std::string::npos) return p;
    p.scheme = lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 1);
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        size_t slash = rest.find_first_of("/?#");
        std::string authority = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash);
        size_t at = authority.rfind('@');
        if (at != std::string::npos) authority = authority.substr(at + 1);
        size_t port = authority.rfind(':');
        // A bracketed IPv6 host has colons of its own, so it is left whole.
        if (port != std::string::npos && authority.find(']') == std::string::npos)
            authority = authority.substr(0, port);
        p.host = authority;
    }
    p.path = rest.substr(0, rest.find_first_of("?#"));
    return p;
}

// Returns a copy fit for the log. Keys are matched by part and without regard to case, so
// "authToken" is caught, and the whole value under such a key is replaced, even when it is an
// object or array.
Value redacted(const Value& v) {
    if (v.isDictionary()) {
        Value::Dictionary out;
        for (const auto& [k, x] : v.dictionaryValue()) {
            std::string key = lower(k);
            bool secret = key.find("token") != std::string::npos || key.find("secret") != std::string::npos ||
                          key.find("number") != std::string::npos;
            out[k] = secret ? Value("<redacted>") : redacted(x);
        }
        return Value(std::move(out));
    }
    if (v.isArray()) {
        Value::Array out;
        for (const auto& x : v.arrayValue()) out.push_back(redacted(x));
        return Value(std::move(out));
    }
    return v;
}

std::string kindName(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool:
    case Value::Type::Integer:
    case Value::Type::Real: return "number";
    case Value::Type::String: return "string";
    case Value::Type::Array: return "array";
    case Value::Type::Dictionary: return "object";
    default: return "value";
    }
}

std::string jsonText(const Value& v) {
    platform::Json::WriteOptions o;
    o.escapeSlash = false;
    // A value that cannot be written becomes "null", so callers have valid JSON to put into a
    // script or a log line.
    return platform::Json::write(v, o).value_or("null");
}

std::optional<std::string> readResource(const std::string& folder, const std::string& name) {
    // An empty folder means the application's own resources.
    std::string path = folder.empty() ? platform::Files::pathForResource(name) : platform::Files::join(folder, name);
    if (path.empty()) return std::nullopt;
    return platform::Files::readTextFile(path);
}

// Fills each "%@" with the next value, in order; "%%" is a percent sign.
std::string fillTemplate(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '@') {
                // A placeholder without a value becomes an empty string literal, which keeps the
                // script parseable. Inserted values are not scanned again, so a "%@" inside one of
                // them stays as it is.
                out += next < values.size() ? values[next] : std::string("\"\"");
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string tamarackStorageText(const std::string& key) {
    Value v = LocalStorage::getItemWithKey(key);
    if (v.isString()) return v.stringValue();
    if (v.isNumber()) return jsonText(v);
    return "";
}

}  // namespace

// Takes over the view's delegate slot and keeps the given delegate for forwarding. The view is
// held weakly, so the bridge does not keep it alive. The closing reset opens the startup queue,
// and messages sent before the first page is ready are therefore kept.
std::unique_ptr<Tamarack> Tamarack::bridgeForWebView(const std::shared_ptr<platform::WebView>& webView,
                                                     platform::WebViewDelegate* webViewDelegate, Handler handler,
                                                     const std::string& resourceBundle) {
    std::unique_ptr<Tamarack> bridge(new Tamarack());
    bridge->messageHandler_ = std::move(handler);
    bridge->webView_ = webView;
    bridge->webViewDelegate_ = webViewDelegate;
    if (webView) webView->setDelegate(bridge.get());
    bridge->resourceBundle_ = resourceBundle;
    bridge->reset();
    return bridge;
}

// Callbacks still pending hold only a weak reference to alive_, which expires with the bridge, so
// they return before touching it. The delegate slot is cleared only if this bridge still holds it,
// so a successor's registration survives.
Tamarack::~Tamarack() {
    *alive_ = false;
    if (auto view = webView_.lock()) {
        if (view->delegate() == this) view->setDelegate(nullptr);
    }
}

void Tamarack::enableLogging(bool on) {
    platform::MutexLock lock(settings().mutex);
    settings().logging = on;
}

// Declared for tests in testing/ScopedTamarackLogSink.h.
std::function<void(const std::string&)> tamarack_log::exchangeSinkForTesting(
    std::function<void(const std::string&)> sink) {
    platform::MutexLock lock(settings().mutex);
    // After the swap the parameter holds the previous sink, which is returned so that the caller
    // can put it back.
    std::swap(settings().sink, sink);
    return sink;
}

bool Tamarack::isTrustedPage(const std::string& url) {
    // The standard parser's reading, after decoding and resolving dot segments: the
    // scheme, host and path the web view will really load.
    const auto parsed = platform::Url::parse(url);
    if (!parsed) return false;
    if (parsed->scheme() == "file") {
        // A file address may name a host; only an empty one or "localhost" means this device.
        if (!parsed->host().empty() && parsed->host() != "localhost") return false;
        const std::string deployed = WebPagesState::webWorkSpacePath();
        // The deployed folder is considered only when its path is not empty, so an unset path
        // cannot match anything.
        return parsed->pathIsInside(platform::Files::join(platform::Files::resourcesDirectory(), "webpages")) ||
               (!deployed.empty() && parsed->pathIsInside(deployed));
    }
    if (parsed->scheme() != "https" || parsed->host().empty()) return false;
    for (const auto& h : AppConfiguration::serviceHosts()) {
        // The whole host has to match: with "a.example" listed, "x.a.example" is refused.
        if (lower(h) == parsed->host()) return true;
    }
    return false;
}

// Puts the bridge back to its state before a page is ready: a new, empty queue holds messages
// again, and waiting callbacks are dropped without being called. Ids restart, so the next one is
// "shell_cb_1".
void Tamarack::reset() {
    startupMessageQueue_.emplace();
    responseCallbacks_.clear();
    uniqueId_ = 0;
}

void Tamarack::send(const Value& data, ResponseCallback responseCallback) {
    sendData(data, std::move(responseCallback), std::nullopt);
}

void Tamarack::callHandler(const std::string& handlerName, const Value& data, ResponseCallback responseCallback) {
    sendData(data, std::move(responseCallback), handlerName);
}

void Tamarack::registerHandler(const std::string& name, Handler handler) {
    messageHandlers_[name] = std::move(handler);
}

// Builds the message from the parts that are present: null data, a missing callback and a missing
// handler name each leave their key out. The callback is stored under its id before the message
// leaves, so the answer can find it.
void Tamarack::sendData(const Value& data, ResponseCallback cb, const std::optional<std::string>& handlerName) {
    Value::Dictionary message;
    if (!data.isNull()) message["data"] = data;
    if (cb) {
        std::string id = "shell_cb_" + std::to_string(++uniqueId_);
        responseCallbacks_[id] = std::move(cb);
        message["callbackId"] = Value(id);
    }
    if (handlerName) message["handlerName"] = Value(*handlerName);
    queueMessage(Value(std::move(message)));
}

void Tamarack::queueMessage(const Value& message) {
    // What counts is whether the queue exists, not whether it holds anything: an empty queue still
    // collects, and only finishStartup removes it.
    if (startupMessageQueue_) {
        startupMessageQueue_->push_back(message);
    } else {
        dispatchMessage(message);
    }
}

// Escapes JSON for a single-quoted script literal, which the script engine undoes once before the
// page parses it. A JSON "\n" escape thus gets its backslash doubled and arrives as the same
// escape. A single pass is needed, since a second one would escape the added backslashes again.
std::string Tamarack::escapeForShell(const std::string& json) {
    std::string out;
    out.reserve(json.size() + 16);
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        auto b = [&](size_t j) { return static_cast<unsigned char>(json[j]); };
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\'')
            out += "\\'";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\f')
            out += "\\f";
        else if (i + 2 < json.size() && b(i) == 0xE2 && b(i + 1) == 0x80 && (b(i + 2) == 0xA8 || b(i + 2) == 0xA9)) {
            out += b(i + 2) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void Tamarack::dispatchMessage(const Value& message) {
    if (!platform::isMainThread()) {
        // Web views live on the main thread: the evaluation goes there.
        std::weak_ptr<bool> alive = alive_;
        // The message is captured by value because the caller's object may be gone by the time the
        // main loop runs this.
        platform::RunLoop::main()->perform([this, alive, message] {
            if (!alive.expired()) dispatchMessage(message);
        });
        return;
    }
    auto view = webView_.lock();
    if (!view) return;
    // Checked at the moment of sending, because the view may have moved to another page since the
    // message was queued. A dropped message is not kept for later.
    if (!isTrustedPage(view->currentURL())) {
        systemLog("Tamarack: WARNING: message to an untrusted page dropped: " + view->currentURL());
        return;
    }
    log("SEND", message);
    view->evaluateScript("Tamarack._handleMessageFromShell('" + escapeForShell(jsonText(message)) + "');", nullptr);
}

void Tamarack::flushMessageQueue() {
    auto view = webView_.lock();
    if (!view) return;
    std::weak_ptr<bool> alive = alive_;
    // The fetch is asynchronous: the page's queue comes back as one JSON text, and handlers run
    // from this callback, not inside flushMessageQueue.
    view->evaluateScript("Tamarack._fetchQueue();", [this, alive](const std::optional<std::string>& result) {
        if (alive.expired()) return;
        processQueue(result.value_or(""));
    });
}

void Tamarack::processQueue(const std::string& text) {
    auto parsed = platform::Json::parse(text);
    if (!parsed || !parsed->isArray()) {
        systemLog("Tamarack: WARNING: Invalid " + (parsed ? kindName(*parsed) : std::string("text")) +
                  " received: " + text);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    for (const Value& element : parsed->arrayValue()) {
        // A handler or callback run for an earlier element may have destroyed the bridge, so this
        // is tested before each one. The parsed array is a local and outlives that.
        if (alive.expired()) return;
        if (!element.isDictionary()) {
            systemLog("Tamarack: WARNING: Invalid " + kindName(element) + " received: " + jsonText(element));
            continue;
        }
        log("RCVD", element);
        const Value& responseId = element["responseId"];
        // A text responseId marks an answer to a native message, so no handler is looked up for
        // it. An id that is unknown or already answered is passed over.
        if (responseId.isString()) {
            auto it = responseCallbacks_.find(responseId.stringValue());
            if (it == responseCallbacks_.end()) continue;
            // Moved out and erased before the call: each callback runs at most once, and it may
            // send new messages, which change the map, without disturbing this iterator.
            ResponseCallback cb = std::move(it->second);
            responseCallbacks_.erase(it);
            if (cb) cb(element["responseData"]);
            continue;
        }
        // Handlers can call respond without a test; it does nothing when the page asked for no
        // answer.
        ResponseCallback respond = [](const Value&) {};
        const Value& callbackId = element["callbackId"];
        if (callbackId.isString()) {
            std::string id = callbackId.stringValue();
            // May be called long after this loop, hence the copied id and the check on alive. The
            // answer goes through queueMessage, so it waits like any other message while the
            // startup queue exists.
            respond = [this, alive, id](const Value& v) {
                if (alive.expired()) return;
                Value::Dictionary response;
                response["responseId"] = Value(id);
                response["responseData"] = v;
                queueMessage(Value(std::move(response)));
            };
        }
        // Held as a copy, so a handler that registers another one under its own name does not
        // destroy the function being run.
        Handler handler;
        const Value& name = element["handlerName"];
        // The general handler serves only messages without a text name. A name nobody registered
        // does not fall back to it.
        if (name.isString()) {
            auto it = messageHandlers_.find(name.stringValue());
            if (it != messageHandlers_.end()) handler = it->second;
        } else {
            handler = messageHandler_;
        }
        if (!handler) {
            // An unknown command is dropped; the rest of the batch goes on.
            systemLog("Tamarack: No handler for message from JS: " + jsonText(redacted(element)));
            continue;
        }
        handler(element["data"], respond);
    }
}

bool Tamarack::webViewShouldStartLoad(platform::WebView& view, const platform::URLRequest& request,
                                      platform::NavigationType type, bool mainFrame) {
    auto mine = webView_.lock();
    // A request from a view this bridge does not serve is allowed and not forwarded.
    if (mine.get() != &view) return true;
    ParsedUrl url = parseUrl(request.url);
    if (url.scheme == kScheme) {
        if (!mainFrame || !isTrustedPage(view.currentURL())) {
            systemLog("Tamarack: WARNING: signal from a sub-frame or an untrusted page dropped");
        } else if (url.host == kQueueHost) {
            flushMessageQueue();
        } else {
            systemLog(std::string("Tamarack: WARNING: Received unknown Tamarack command ") + kScheme + "://" +
                      url.path);
        }
        // The signal address is never loaded, whether or not it was acted on.
        return false;
    }
    if (webViewDelegate_) return webViewDelegate_->webViewShouldStartLoad(view, request, type, mainFrame);
    return true;
}

void Tamarack::webViewDidStartLoad(platform::WebView& view) {
    if (webView_.lock().get() != &view) return;
    // Counts loads that overlap, so that the load step waits for the last of them.
    ++numRequestsLoading_;
    if (webViewDelegate_) webViewDelegate_->webViewDidStartLoad(view);
}

void Tamarack::webViewDidFailLoad(platform::WebView& view, const platform::WebError& error) {
    if (webView_.lock().get() != &view) return;
    // Kept from falling below zero, since a failure may be reported without a counted start; a
    // negative count would upset the test for zero in webViewDidFinishLoad.
    if (numRequestsLoading_ > 0) --numRequestsLoading_;
    if (webViewDelegate_) webViewDelegate_->webViewDidFailLoad(view, error);
}

void Tamarack::webViewDidFinishLoad(platform::WebView& view) {
    auto mine = webView_.lock();
    if (mine.get() != &view) return;
    if (numRequestsLoading_ > 0) --numRequestsLoading_;
    // With two loads running, the first finish leaves 1 and is only forwarded; the second leaves 0
    // and goes on to the load step. An untrusted page gets no scripts, and the startup queue stays
    // closed.
    if (numRequestsLoading_ != 0 || !isTrustedPage(view.currentURL())) {
        if (webViewDelegate_) webViewDelegate_->webViewDidFinishLoad(view);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<platform::WebView> weakView = mine;
    view.evaluateScript("typeof Tamarack == 'object'", [this, alive, weakView](const std::optional<std::string>& r) {
        if (alive.expired()) return;
        auto v = weakView.lock();
        if (!v) return;
        // The scripts are injected only if the page has no Tamarack object yet, so a document is
        // not set up twice. A probe without a result counts as no object.
        if (r.value_or("") != "true") runLoadStep();
        // Evaluations run in order: this one answers after the load step's scripts.
        v->evaluateScript("void 0", [this, alive, weakView](const std::optional<std::string>&) {
            if (alive.expired()) return;
            // Waiting messages go out before the delegate hears of the finished load, so they
            // precede whatever it sends in response.
            finishStartup();
            auto v2 = weakView.lock();
            if (v2 && webViewDelegate_) webViewDelegate_->webViewDidFinishLoad(*v2);
        });
    });
}

// Releases the held messages in the order they were queued. The queue is removed first, which
// switches queueMessage to direct sending; on later loads there is nothing to do until reset
// creates a queue again.
void Tamarack::finishStartup() {
    if (!startupMessageQueue_) return;
    auto queue = std::move(*startupMessageQueue_);
    startupMessageQueue_.reset();
    for (const auto& message : queue) dispatchMessage(message);
}

// The order is a contract with the placeholders in WebViewJavascriptInterface.js, which are filled
// by position. A missing value must therefore be an empty text: leaving one of the twelve out
// would shift all that follow.
std::vector<std::string> Tamarack::interfaceValues() {
    std::vector<std::string> values;
    values.push_back(BuildInfo::kInterfaceLevel);
    for (const char* key : {UserDefaultsCatalogue::kNativeParamLocation.name,
                            UserDefaultsCatalogue::kNativeParamAddr.name, UserDefaultsCatalogue::kNativeParamCity.name})
        values.push_back(tamarackStorageText(key));
    for (const auto* key :
         {&UserDefaultsCatalogue::kNativeParamLocateCacheTime, &UserDefaultsCatalogue::kNativeParamAddrCacheTime,
          &UserDefaultsCatalogue::kNativeParamCityCacheTime}) {
        auto ms = LocalStorage::readTimeMs(*key);
        values.push_back(ms ? std::to_string(*ms) : std::string());
    }
    values.push_back("");  // the account secret never reaches a page
    values.push_back(CalderFeatureExecutor::getToken().value_or(""));
    values.push_back(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or(""));
    // Flags are passed as text because each value ends up as a quoted literal in the script.
    values.push_back(platform::ShareKit::isWechatInstalled() ? "1" : "0");
    values.push_back(platform::ShareKit::isWechatApiSupported() ? "1" : "0");
    return values;
}

// The order matters: the bridge script, then the interface, then the stored items, and the event
// last. A missing script is logged and the remaining steps still run.
void Tamarack::runLoadStep() {
    auto view = webView_.lock();
    if (!view) return;
    if (auto script = readResource(resourceBundle_, "Tamarack.js")) {
        view->evaluateScript(*script, nullptr);
    } else {
        systemLog("Tamarack: WARNING: bridge script missing");
    }
    if (auto format = readResource("", "WebViewJavascriptInterface.js")) {
        std::vector<std::string> literals;
        // The literals bring their own quotes, so the placeholders in the template must stand
        // bare.
        for (const auto& v : interfaceValues()) literals.push_back(scriptLiteral(v));
        view->evaluateScript(fillTemplate(*format, literals), nullptr);
    } else {
        systemLog("Tamarack: WARNING: interface script missing");
    }
    // Replayed before the event below, so that code run by the event finds the items in place.
    LocalStorage::nativeItemToStorage(*view);
    view->evaluateScript("if(window.QVN) {QVN.dispatchEvent();}", nullptr);
}

void Tamarack::log(const std::string& action, const Value& message) {
    {
        // This scope must end before systemLog is called, which takes the same lock.
        platform::MutexLock lock(settings().mutex);
        if (!settings().logging) return;
    }
    std::string text = message.isString() ? message.stringValue() : jsonText(redacted(message));
    // 500 characters, not bytes: never cut inside a UTF-8 sequence.
    size_t cut = 0, characters = 0;
    while (cut < text.size() && characters < 500) {
        // Steps over the first byte of a character, and the loop below over its continuation
        // bytes: for C3 A9 the cut moves by two while the count grows by one.
        ++cut;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
        ++characters;
    }
    if (cut < text.size()) {
        systemLog("TMRK " + action + ": " + text.substr(0, cut) + " [...]");
    } else {
        systemLog("TMRK " + action + ": " + text);
    }
}
