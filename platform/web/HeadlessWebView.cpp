/*
 * Runs the scripts of web pages without drawing anything: a page is a title and a list of scripts,
 * either registered under an address or cut out of an HTML string. A load asks the delegate, then
 * goes through two main run loop tasks, one that builds a fresh script context and one that runs
 * the scripts and reports the finish. The load number ties the steps together: a newer load or a
 * stop raises it, and tasks holding an older number do nothing. Navigation asked for by a script
 * is queued and handled after the script has returned.
 */
#include "platform/web/HeadlessWebView.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdio>

#include "platform/base/LibraryLoader.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"

namespace platform {

namespace {

// The script engine, loaded when the first view is made rather than with the program (it
// brings its own set of libraries, which a launch that shows no page does not need).
#define DIALER_SCRIPT_ENGINE_FUNCTIONS(X) \
    X(JSStringGetMaximumUTF8CStringSize)  \
    X(JSStringGetUTF8CString)             \
    X(JSValueIsUndefined)                 \
    X(JSValueIsNull)                      \
    X(JSValueToStringCopy)                \
    X(JSStringRelease)                    \
    X(JSStringCreateWithUTF8CString)      \
    X(JSContextGroupCreate)               \
    X(JSValueUnprotect)                   \
    X(JSGlobalContextRelease)             \
    X(JSObjectGetPrivate)                 \
    X(JSValueToBoolean)                   \
    X(JSValueMakeUndefined)               \
    X(JSValueMakeString)                  \
    X(JSValueIsObject)                    \
    X(JSValueMakeNumber)                  \
    X(JSValueToObject)                    \
    X(JSValueToNumber)                    \
    X(JSValueProtect)                     \
    X(JSObjectCallAsFunction)             \
    X(JSClassCreate)                      \
    X(JSClassRelease)                     \
    X(JSGlobalContextCreateInGroup)       \
    X(JSContextGetGlobalObject)           \
    X(JSObjectMake)                       \
    X(JSObjectSetProperty)                \
    X(JSObjectGetProperty)                \
    X(JSEvaluateScript)

// The function list is expanded here into pointers and in js() into lookups, so a function added
// to the list gets both. decltype takes the signature from the library's header, and calls through
// a pointer are type-checked like direct ones.
struct ScriptEngine {
    bool loaded = false;
    std::string error;
#define DIALER_SCRIPT_ENGINE_POINTER(name) decltype(&::name) name = nullptr;
    DIALER_SCRIPT_ENGINE_FUNCTIONS(DIALER_SCRIPT_ENGINE_POINTER)
#undef DIALER_SCRIPT_ENGINE_POINTER
};

// Loads the library on the first call and keeps the outcome for the life of the process; a failed
// load is logged once and not tried again. The pointers may be null after a failure, so code that
// calls through them must first know that loaded is true.
const ScriptEngine& js() {
    static const ScriptEngine engine = [] {
        constexpr const char* kName = "libjavascriptcoregtk-4.1.so.0";
        ScriptEngine e;
        LibraryLoader lib(kName);
// #name turns the field's own name into the symbol to look up, so the two cannot drift apart.
#define DIALER_SCRIPT_ENGINE_LOOKUP(name) lib.find(e.name, #name);
        DIALER_SCRIPT_ENGINE_FUNCTIONS(DIALER_SCRIPT_ENGINE_LOOKUP)
#undef DIALER_SCRIPT_ENGINE_LOOKUP
        e.loaded = lib.ok();
        if (!e.loaded) {
            e.error = lib.error();
            logLine(LogLevel::Error, e.error);
        }
        return e;
    }();
    return engine;
}

// The registered documents by address, shared by every view.
struct Documents {
    Mutex mutex;
    std::map<std::string, HeadlessWebView::Document> byUrl GUARDED_BY(mutex);
};
// Built on first use, so documents can be registered before any view exists and regardless of the
// order in which static objects are set up.
Documents& documents() {
    static Documents d;
    return d;
}

// The size asked for and the count returned both include the closing zero byte, which is cut off
// here: "abc" is reported as 4 and resized to 3. A count of 0 gives an empty string.
std::string toUtf8(JSStringRef s) {
    size_t max = js().JSStringGetMaximumUTF8CStringSize(s);
    std::string out(max, '\0');
    size_t n = js().JSStringGetUTF8CString(s, out.data(), max);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// Missing, undefined and null values become empty text instead of the words "undefined" and
// "null". A value whose conversion to a string throws also gives empty text, as the exception is
// not asked for.
std::string valueText(JSContextRef ctx, JSValueRef v) {
    if (!v || js().JSValueIsUndefined(ctx, v) || js().JSValueIsNull(ctx, v)) return "";
    JSStringRef s = js().JSValueToStringCopy(ctx, v, nullptr);
    if (!s) return "";
    std::string out = toUtf8(s);
    js().JSStringRelease(s);
    return out;
}

// Owns one script string for the length of a scope. Copying is ruled out because two owners would
// release the same reference twice. The engine must be loaded before one is made.
struct JSText {
    explicit JSText(const std::string& s) : ref(js().JSStringCreateWithUTF8CString(s.c_str())) {}
    ~JSText() { js().JSStringRelease(ref); }
    JSText(const JSText&) = delete;
    JSText& operator=(const JSText&) = delete;
    JSStringRef ref;
};

// The little of a browser's page objects that pages and the bridge script use.
constexpr const char* kPrelude = R"JS(
var window = this;
var document = (function () {
  function element(tag) {
    var e = { tagName: String(tag).toUpperCase(), style: {}, attached: false }, src = '';
    Object.defineProperty(e, 'src', {
      get: function () { return src; },
      set: function (v) { src = String(v); if (e.attached) __native.navigate(src, false); }
    });
    return e;
  }
  var root = {
    appendChild: function (e) { e.attached = true; if (e.src) __native.navigate(e.src, false); return e; },
    removeChild: function (e) { e.attached = false; return e; }
  };
  return { title: '', createElement: element, documentElement: root, body: root };
})();
var location = {};
Object.defineProperty(location, 'href', {
  get: function () { return __native.currentURL(); },
  set: function (v) { __native.navigate(String(v), true); }
});
location.reload = function () { __native.reload(); };
var history = { back: function () { __native.back(); } };
function setTimeout(f, ms) { return __native.setTimeout(f, ms || 0); }
function clearTimeout(id) { __native.clearTimeout(id); }
)JS";

// One engine instance for the process, kept to the end: documents come and go often,
// and tearing the engine down with the last of them is slow.
JSContextGroupRef sharedGroup() {
    // Made when the first context is needed, which beginDocument reaches after checking that the
    // library loaded.
    static JSContextGroupRef group = js().JSContextGroupCreate();
    return group;
}

}  // namespace

// The script side of one view. The class lasts as long as the view, while the context is replaced
// with each document that begins; the document number tells timers which context they were set in.
struct HeadlessWebView::Engine {
    JSGlobalContextRef ctx = nullptr;
    JSClassRef nativeClass = nullptr;
    uint64_t document = 0;
    int nextTimer = 0;
    // Holds the timers still to fire, by the id given to the script. A function in the map carries
    // one JSValueProtect, undone once: when it fires, when it is cleared, or in tearDown.
    std::map<int, std::pair<JSObjectRef, std::shared_ptr<Timer>>> timers;

    // Stops the timers and unprotects their functions while the context is still alive, since both
    // need it, and releases the context last. A second call finds no context and returns.
    void tearDown() {
        if (!ctx) return;
        for (auto& [id, t] : timers) {
            t.second->invalidate();
            js().JSValueUnprotect(ctx, t.first);
        }
        timers.clear();
        js().JSGlobalContextRelease(ctx);
        ctx = nullptr;
    }
};

// The functions behind the script object __native. Each finds its view through the object's
// private pointer, set in beginDocument. Those that navigate call raise, so the delegate is not
// asked while a script is still on the stack.
struct EngineAccess {
    static HeadlessWebView* view(JSObjectRef thisObject) {
        return static_cast<HeadlessWebView*>(js().JSObjectGetPrivate(thisObject));
    }
    static JSValueRef navigate(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t argc, const JSValueRef argv[],
                               JSValueRef*) {
        auto* v = view(self);
        if (v && argc >= 1) {
            // Without a second argument the main frame is meant; the prelude passes false when an
            // attached element's src is loaded.
            bool main = argc < 2 || js().JSValueToBoolean(ctx, argv[1]);
            v->raise(valueText(ctx, argv[0]), main, NavigationType::LinkClicked);
        }
        return js().JSValueMakeUndefined(ctx);
    }
    static JSValueRef currentURL(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t, const JSValueRef[],
                                 JSValueRef*) {
        auto* v = view(self);
        JSText s(v ? v->url_ : "");
        return js().JSValueMakeString(ctx, s.ref);
    }
    static JSValueRef reload(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t, const JSValueRef[], JSValueRef*) {
        if (auto* v = view(self)) v->raise(v->url_, true, NavigationType::Reload);
        return js().JSValueMakeUndefined(ctx);
    }
    static JSValueRef back(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t, const JSValueRef[], JSValueRef*) {
        auto* v = view(self);
        // The last entry is the page now showing, so the one before it is the target; with fewer
        // than two entries the call does nothing.
        if (v && v->history_.size() >= 2)
            v->raise(v->history_[v->history_.size() - 2], true, NavigationType::BackForward);
        return js().JSValueMakeUndefined(ctx);
    }
    static JSValueRef setTimeout(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t argc, const JSValueRef argv[],
                                 JSValueRef*) {
        auto* v = view(self);
        // Ids start at 1, so 0 never names a timer, and passing it to clearTimeout later finds
        // nothing.
        if (!v || argc < 1 || !js().JSValueIsObject(ctx, argv[0])) return js().JSValueMakeNumber(ctx, 0);
        JSObjectRef fn = js().JSValueToObject(ctx, argv[0], nullptr);
        double ms = argc >= 2 ? js().JSValueToNumber(ctx, argv[1], nullptr) : 0;
        // Written as a negation so that NaN, which a non-numeric delay converts to, becomes 0
        // along with negative values.
        if (!(ms > 0)) ms = 0;
        auto& engine = *v->engine_;
        int id = ++engine.nextTimer;
        // The map below is outside the script heap, so the collector cannot see that the function
        // is still wanted; without this it could be freed before the timer fires.
        js().JSValueProtect(ctx, fn);
        std::weak_ptr<HeadlessWebView> weak = v->weak_from_this();
        uint64_t document = engine.document;
        auto timer = Timer::scheduled(Duration(ms / 1000.0), false, [weak, document, id](Timer&) {
            auto view = weak.lock();
            // A timer set by an earlier document must not run in the context of the current one.
            if (!view || view->engine_->document != document) return;
            auto& e = *view->engine_;
            auto it = e.timers.find(id);
            if (it == e.timers.end()) return;
            JSObjectRef f = it->second.first;
            // Erased before the call, so a script that clears its own id finds no entry and the
            // function is not unprotected twice. It stays protected until the call returns.
            e.timers.erase(it);
            js().JSObjectCallAsFunction(e.ctx, f, nullptr, 0, nullptr, nullptr);
            js().JSValueUnprotect(e.ctx, f);
            // This call does not go through evaluate, which would have posted the task, so what
            // the script queued is handled here.
            view->runPending();
        });
        engine.timers[id] = {fn, timer};
        return js().JSValueMakeNumber(ctx, id);
    }
    static JSValueRef clearTimeout(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t argc,
                                   const JSValueRef argv[], JSValueRef*) {
        auto* v = view(self);
        if (v && argc >= 1) {
            int id = static_cast<int>(js().JSValueToNumber(ctx, argv[0], nullptr));
            auto& e = *v->engine_;
            auto it = e.timers.find(id);
            if (it != e.timers.end()) {
                it->second.second->invalidate();
                js().JSValueUnprotect(ctx, it->second.first);
                e.timers.erase(it);
            }
        }
        return js().JSValueMakeUndefined(ctx);
    }
};

// Registering an address again replaces its document. A load copies the document when it begins,
// so a later change does not touch a page already under way.
void HeadlessWebView::registerDocument(const std::string& url, Document document) {
    auto& d = documents();
    MutexLock lock(d.mutex);
    d.byUrl[url] = std::move(document);
}

void HeadlessWebView::clearDocuments() {
    auto& d = documents();
    MutexLock lock(d.mutex);
    d.byUrl.clear();
}

// A view has to be owned by a shared_ptr: queued tasks and timers reach it through weak_from_this,
// which would otherwise be empty and leave loads unfinished.
std::shared_ptr<HeadlessWebView> HeadlessWebView::make() {
    return std::shared_ptr<HeadlessWebView>(new HeadlessWebView());
}

HeadlessWebView::HeadlessWebView() : engine_(std::make_unique<Engine>()) {
    static const JSStaticFunction functions[] = {
        {"navigate", &EngineAccess::navigate, kJSPropertyAttributeReadOnly},
        {"currentURL", &EngineAccess::currentURL, kJSPropertyAttributeReadOnly},
        {"reload", &EngineAccess::reload, kJSPropertyAttributeReadOnly},
        {"back", &EngineAccess::back, kJSPropertyAttributeReadOnly},
        {"setTimeout", &EngineAccess::setTimeout, kJSPropertyAttributeReadOnly},
        {"clearTimeout", &EngineAccess::clearTimeout, kJSPropertyAttributeReadOnly},
        {nullptr, nullptr, 0}};
    // Without the library the view is still made, and its loads fail with the loader's message in
    // beginDocument.
    if (!js().loaded) return;
    JSClassDefinition def{};  // all zero, as the library's kJSClassDefinitionEmpty
    def.className = "Native";
    def.staticFunctions = functions;
    engine_->nativeClass = js().JSClassCreate(&def);
}

HeadlessWebView::~HeadlessWebView() {
    // The context goes before the class its __native object was made from, and the timers stop
    // with it. Tasks still queued hold weak pointers and find no view.
    engine_->tearDown();
    if (engine_->nativeClass) js().JSClassRelease(engine_->nativeClass);
}

void HeadlessWebView::loadRequest(const URLRequest& request) {
    lastRequest_ = request;
    navigate(request, NavigationType::Other, true);
}

void HeadlessWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // Title and inline scripts of the text, in order.
    Document doc;
    // Finds the next element as plain text, case-sensitively, and returns what lies between the
    // end of its opening tag and its closing tag. In "<title>Hi</title>" the '>' is at 6 and the
    // closing tag at 9, so 2 characters from 7 are returned and end becomes 17. If a part is
    // missing, nothing is returned and end is unchanged.
    auto between = [&](const std::string& open, const std::string& close, size_t from,
                       size_t* end) -> std::optional<std::string> {
        size_t a = html.find(open, from);
        if (a == std::string::npos) return std::nullopt;
        a = html.find('>', a);
        if (a == std::string::npos) return std::nullopt;
        size_t b = html.find(close, a + 1);
        if (b == std::string::npos) return std::nullopt;
        *end = b + close.size();
        return html.substr(a + 1, b - a - 1);
    };
    size_t end = 0;
    if (auto t = between("<title", "</title>", 0, &end)) doc.title = *t;
    size_t pos = 0;
    while (auto s = between("<script", "</script>", pos, &end)) {
        doc.scripts.push_back(*s);
        // Going on behind the closing tag keeps the scripts in order and makes the loop end.
        pos = end;
    }
    URLRequest request;
    request.url = baseURL;
    lastRequest_ = request;
    WebViewDelegate* d = delegate_;
    if (d && !d->webViewShouldStartLoad(*this, request, NavigationType::Other, true)) return;
    uint64_t load = ++load_;
    std::weak_ptr<HeadlessWebView> weak = weak_from_this();
    // The parsed document travels with the task, so beginDocument does not look the base address
    // up among the registered ones.
    RunLoop::main()->perform([weak, load, request, doc] {
        if (auto self = weak.lock()) self->beginDocument(load, request, true, doc);
    });
}

// Keeps the other fields of the last request but takes the address of the page now showing, which
// may have been reached by a link since. Before the first page there is nothing to reload.
void HeadlessWebView::reload() {
    if (url_.empty()) return;
    URLRequest request = lastRequest_;
    request.url = url_;
    navigate(request, NavigationType::Reload, false);
}

void HeadlessWebView::stopLoading() {
    if (!loading_) return;
    // Raised before the delegate hears of the stop, so the queued steps of this load are already
    // void and a load begun in the callback gets a number of its own.
    ++load_;
    fail(WebError::Kind::Cancelled, WebError::kCancelledCode, "cancelled");
}

bool HeadlessWebView::canGoBack() const { return history_.size() >= 2; }

// With history A, B this asks for A; when the load's task runs, navigate drops B, which leaves A
// as the last and current entry.
void HeadlessWebView::goBack() {
    if (!canGoBack()) return;
    URLRequest request;
    request.url = history_[history_.size() - 2];
    navigate(request, NavigationType::BackForward, false);
}

std::string HeadlessWebView::currentURL() const { return url_; }

void HeadlessWebView::navigate(const URLRequest& request, NavigationType type, bool addToHistory) {
    WebViewDelegate* d = delegate_;
    // Asked before anything changes, so a refusal leaves a load in progress undisturbed.
    if (d && !d->webViewShouldStartLoad(*this, request, type, true)) return;
    if (loading_) {
        ++load_;
        fail(WebError::Kind::Cancelled, WebError::kCancelledCode, "replaced by another load");
    }
    uint64_t load = ++load_;
    std::weak_ptr<HeadlessWebView> weak = weak_from_this();
    bool back = type == NavigationType::BackForward;
    RunLoop::main()->perform([weak, load, request, addToHistory, back] {
        auto self = weak.lock();
        if (!self) return;
        if (back && self->history_.size() >= 2) self->history_.pop_back();
        self->beginDocument(load, request, addToHistory, std::nullopt);
    });
}

void HeadlessWebView::beginDocument(uint64_t load, const URLRequest& request, bool addToHistory,
                                    std::optional<Document> inlineDoc) {
    if (load != load_) return;
    loading_ = true;
    ++loadsStarted_;
    if (delegate_) delegate_->webViewDidStartLoad(*this);
    // The delegate may have stopped this load or begun another in the callback above.
    if (load != load_) return;
    std::optional<Document> doc = std::move(inlineDoc);
    if (!doc) {
        // The lock covers the lookup and the copy alone. It is released before fail calls the
        // delegate, which may register documents itself and would otherwise wait on the same
        // mutex.
        auto& d = documents();
        MutexLock lock(d.mutex);
        auto it = d.byUrl.find(request.url);
        if (it != d.byUrl.end()) doc = it->second;
    }
    if (!doc) {
        fail(WebError::Kind::Failed, WebError::kFailedCode, "no document at " + request.url);
        return;
    }
    if (!js().loaded) {
        fail(WebError::Kind::Failed, WebError::kFailedCode, js().error);
        return;
    }
    // Set only once a document is found and the engine is there, so a failed load keeps the
    // previous address, history and script context.
    url_ = request.url;
    // Loading the page already at the end of the history adds no second entry: A followed by A
    // stays A.
    if (addToHistory && (history_.empty() || history_.back() != url_)) history_.push_back(url_);
    // A new document: a fresh script context.
    engine_->tearDown();
    ++engine_->document;
    engine_->ctx = js().JSGlobalContextCreateInGroup(sharedGroup(), nullptr);
    JSObjectRef global = js().JSContextGetGlobalObject(engine_->ctx);
    // The object keeps a plain pointer to this view, which holds because the destructor releases
    // the context.
    JSObjectRef native = js().JSObjectMake(engine_->ctx, engine_->nativeClass, this);
    JSText name("__native");
    js().JSObjectSetProperty(engine_->ctx, global, name.ref, native, kJSPropertyAttributeDontEnum, nullptr);
    // Must come before finishDocument, which sets the title on the document object that the
    // prelude makes.
    evaluate(kPrelude);
    std::weak_ptr<HeadlessWebView> weak = weak_from_this();
    Document d = *doc;
    // Finishing is a task of its own, so the load stays open for a while and can be stopped or
    // replaced before its scripts run.
    RunLoop::main()->perform([weak, load, d] {
        if (auto self = weak.lock()) self->finishDocument(load, d);
    });
}

void HeadlessWebView::finishDocument(uint64_t load, const Document& document) {
    if (load != load_) return;
    JSText t(document.title);
    JSObjectRef global = js().JSContextGetGlobalObject(engine_->ctx);
    JSText docName("document"), titleName("title");
    JSValueRef docValue = js().JSObjectGetProperty(engine_->ctx, global, docName.ref, nullptr);
    // The title is set before the scripts run, so they can read and change it.
    if (js().JSValueIsObject(engine_->ctx, docValue)) {
        js().JSObjectSetProperty(engine_->ctx, js().JSValueToObject(engine_->ctx, docValue, nullptr), titleName.ref,
                                 js().JSValueMakeString(engine_->ctx, t.ref), kJSPropertyAttributeNone, nullptr);
    }
    // Navigation these scripts ask for waits in pending_ for the task that evaluate posts; it does
    // not start inside this loop.
    for (const auto& script : document.scripts) {
        evaluate(script);
        if (load != load_) return;
    }
    loading_ = false;
    if (delegate_) delegate_->webViewDidFinishLoad(*this);
}

void HeadlessWebView::fail(WebError::Kind kind, int code, const std::string& message) {
    // Cleared before the delegate is told, so a load begun in the callback is not taken for the
    // replacement of one still running.
    loading_ = false;
    WebError error;
    error.kind = kind;
    error.code = code;
    error.url = lastRequest_.url;
    error.message = message;
    if (delegate_) delegate_->webViewDidFailLoad(*this, error);
}

// Read from the script context, so a title changed by a script is seen; before the first document
// it is empty.
std::string HeadlessWebView::title() const { return const_cast<HeadlessWebView*>(this)->evaluate("document.title"); }

// Gives the result as text, and empty text when there is no document or the script throws; the
// exception goes to stderr. Callers that must tell these cases apart use evaluateScript.
std::string HeadlessWebView::evaluate(const std::string& script) {
    if (!engine_->ctx) return "";
    JSText s(script);
    JSValueRef exception = nullptr;
    JSValueRef result = js().JSEvaluateScript(engine_->ctx, s.ref, nullptr, nullptr, 1, &exception);
    std::string text = exception ? "" : valueText(engine_->ctx, result);
    if (exception) std::fprintf(stderr, "[web] script threw: %s\n", valueText(engine_->ctx, exception).c_str());
    // One task serves however many requests are waiting; the flag keeps further scripts from
    // posting another until runPending clears it.
    if (!pending_.empty() && !pendingPosted_) {
        pendingPosted_ = true;
        std::weak_ptr<HeadlessWebView> weak = weak_from_this();
        RunLoop::main()->perform([weak] {
            if (auto self = weak.lock()) self->runPending();
        });
    }
    return text;
}

// Passes nullopt when there is no document or the script throws, and empty text when the script
// ran but gave undefined or null. The completion is called before this returns.
void HeadlessWebView::evaluateScript(const std::string& script, ScriptCompletion completion) {
    if (!engine_->ctx) {
        if (completion) completion(std::nullopt);
        return;
    }
    JSText s(script);
    JSValueRef exception = nullptr;
    JSValueRef result = js().JSEvaluateScript(engine_->ctx, s.ref, nullptr, nullptr, 1, &exception);
    std::optional<std::string> text;
    if (!exception) text = valueText(engine_->ctx, result);
    if (!pending_.empty() && !pendingPosted_) {
        pendingPosted_ = true;
        std::weak_ptr<HeadlessWebView> weak = weak_from_this();
        RunLoop::main()->perform([weak] {
            if (auto self = weak.lock()) self->runPending();
        });
    }
    if (completion) completion(text);
}

// Only queues the request. The caller sees to it that runPending follows, directly or as a task.
void HeadlessWebView::raise(const std::string& url, bool mainFrame, NavigationType type) {
    pending_.push_back({url, mainFrame, type});
}

void HeadlessWebView::runPending() {
    // The flag is cleared and the list taken over before the loop, because delegate callbacks may
    // run scripts that queue more. Those go into the emptied list with a task of their own, and
    // the list being walked does not change.
    pendingPosted_ = false;
    auto pending = std::move(pending_);
    pending_.clear();
    for (const auto& p : pending) {
        URLRequest request;
        request.url = p.url;
        if (p.mainFrame) {
            // A clicked link adds to the history; going back and reloading do not.
            navigate(request, p.type, p.type != NavigationType::BackForward && p.type != NavigationType::Reload);
            continue;
        }
        // A sub-frame: asked like any navigation; an allowed one that has a document
        // reports its own start and finish.
        if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, p.type, false)) continue;
        bool known;
        {
            auto& d = documents();
            MutexLock lock(d.mutex);
            known = d.byUrl.count(p.url) > 0;
        }
        std::weak_ptr<HeadlessWebView> weak = weak_from_this();
        // The number is read but not raised: a sub-frame does not replace the page's load, yet its
        // report is dropped if the page moves on first.
        uint64_t load = load_;
        RunLoop::main()->perform([weak, load, known, url = p.url] {
            auto self = weak.lock();
            if (!self || self->load_ != load) return;
            self->simulateFrameStart();
            if (known) {
                self->simulateFrameFinish();
            } else {
                WebError e;
                e.url = url;
                e.message = "no document at " + url;
                self->simulateFrameFailure(e);
            }
        });
    }
}

// The frame reports use the same delegate calls as the page itself but leave loading_, the address
// and the history alone.
void HeadlessWebView::simulateFrameStart() {
    if (delegate_) delegate_->webViewDidStartLoad(*this);
}

void HeadlessWebView::simulateFrameFinish() {
    if (delegate_) delegate_->webViewDidFinishLoad(*this);
}

void HeadlessWebView::simulateFrameFailure(const WebError& error) {
    if (delegate_) delegate_->webViewDidFailLoad(*this, error);
}

}  // namespace platform
