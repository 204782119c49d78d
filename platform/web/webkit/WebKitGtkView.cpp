/*
 * Shows web pages through WebKitGTK in offscreen GTK windows, with one engine per process shared
 * by the views. startEngine creates the web context and a repeating timer that runs GLib's default
 * context, so signals and asynchronous answers arrive from the program's own run loop; views can
 * be made only while that engine runs. Each view's signal handlers turn load and policy events
 * into delegate calls and keep the view's state current. A finished load takes a snapshot, which
 * the page view draws. Calls under way are counted, so that stopEngine can let their callbacks run
 * before it drops the context.
 */
#include "platform/web/webkit/WebKitGtkView.h"

#include <cairo.h>
#include <dirent.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/CairoAccess.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/web/HeadlessWebView.h"

namespace platform {

namespace {

// In seconds. It also stands in for a request's time-out that is zero, negative or not finite.
constexpr Duration kDefaultTimeout{30};
// GLib's context is polled often while it has work, less often when idle.
constexpr Duration kBusyPoll = std::chrono::milliseconds(1);
constexpr Duration kIdlePoll = std::chrono::milliseconds(8);
// How long stopEngine waits for the helper processes before killing them.
constexpr int kHelperExitMilliseconds = 5000;

// The process-wide state behind engine(). `attempted` is set by the first startEngine call and not
// reset by stopEngine, so the engine is started at most once, and `error` keeps the reason if that
// failed.
struct Engine {
    bool attempted = false;
    bool running = false;
    std::string error;
    WebKitWebContext* context = nullptr;
    std::shared_ptr<Timer> pump;
    int liveViews = 0;
    // Evaluations, snapshots and widget teardowns whose GLib callbacks have not run yet.
    int pendingCalls = 0;
};

Engine& engine() {
    static Engine e;
    return e;
}

void log(const std::string& line) { std::fprintf(stderr, "[webkit] %s\n", line.c_str()); }

// Runs what GLib's default context has ready, without waiting.
int iterateContext(int limit) {
    // The limit keeps a context that always has more work from holding the caller. The count tells
    // the caller whether anything ran, from which the pump picks its next delay.
    int n = 0;
    while (n < limit && g_main_context_iteration(nullptr, FALSE)) ++n;
    return n;
}

std::string lowerScheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos) return "";
    std::string scheme = url.substr(0, colon);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Schemes the engine shows itself; any other ("tel:", "pic:", the bridge's signal) is
// for the delegate alone and never loads.
bool engineLoads(const std::string& url) {
    std::string s = lowerScheme(url);
    return s == "http" || s == "https" || s == "file" || s == "about" || s == "data" || s == "blob";
}

NavigationType navigationType(WebKitNavigationType t) {
    switch (t) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return NavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return NavigationType::FormResubmitted;
    default: return NavigationType::Other;
    }
}

// C getters may answer null, and a std::string must not be built from that.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Child processes of this one whose name starts with `prefix`.
std::vector<pid_t> childProcesses(const std::string& prefix) {
    std::vector<pid_t> out;
    pid_t self = getpid();
    DIR* dir = opendir("/proc");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Only entries that are whole positive numbers are processes; for "self" strtol stops at
        // the first letter, so it is skipped.
        if (!end || *end != '\0' || pid <= 0) continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        // A process may end between the directory read and this one; its file then gives no line.
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ..."; the name may hold spaces and parentheses.
        size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::string name = line.substr(open + 1, close - open - 1);
        // Reading goes on after the last parenthesis: "812 (WebKit a) S 640 4" gives the name
        // "WebKit a", the state S and the parent 640.
        long ppid = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
        // A zombie has already ended and only waits to be reaped, so there is nothing to wait for
        // or kill.
        if (ppid == self && state != 'Z' && name.rfind(prefix, 0) == 0) out.push_back(static_cast<pid_t>(pid));
    }
    closedir(dir);
    return out;
}

// Waits until the process has ended (bounded); false when it still runs.
bool waitForExit(pid_t pid, int milliseconds) {
    // A pidfd becomes readable when its process ends, so poll can wait for that with a limit, even
    // though GLib and not this code reaps the child.
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return true;  // already gone
    double deadline = Clock::monotonic() + milliseconds / 1000.0;
    bool ended = false;
    while (!ended) {
        // GLib reaps the helpers through its own sources: keep them served.
        iterateContext(100);
        pollfd p{fd, POLLIN, 0};
        // Each wait lasts 20 ms at most, so that GLib gets its turn in between. A poll error
        // counts as still running and leaves the deadline to end the loop.
        ended = poll(&p, 1, 20) > 0;
        if (!ended && Clock::monotonic() > deadline) break;
    }
    close(fd);
    return ended;
}

}  // namespace

// Draws the page's latest picture over its bounds; gives the page its size.
class WebPageView : public View {
public:
    explicit WebPageView(std::weak_ptr<WebKitGtkView> owner) : owner_(std::move(owner)) {}
    std::string className() const override { return "WebPageView"; }
    void layoutSubviews() override {
        if (auto o = owner_.lock()) {
            // Sizes are rounded to whole pixels: a width of 319.6 becomes 320.
            o->setPageSize(static_cast<int>(std::lround(bounds().size.width)),
                           static_cast<int>(std::lround(bounds().size.height)));
        }
    }
    void drawRect(const Rect&) override {
        auto o = owner_.lock();
        auto image = o ? o->lastSnapshot() : nullptr;
        GraphicsContext* ctx = GraphicsContext::current();
        if (image && ctx) ctx->drawImage(*image, bounds());
    }

private:
    // Weak, so a page view left in the view tree does not keep the web view alive. Once the owner
    // is gone, drawing and layout do nothing.
    std::weak_ptr<WebKitGtkView> owner_;
};

// The signal handlers get a plain pointer to this struct as their data. It must therefore stay at
// one address while they are connected, and they must be disconnected before it is freed.
struct WebKitGtkView::Impl {
    WebKitGtkView* owner = nullptr;
    GtkWidget* window = nullptr;
    WebKitWebView* web = nullptr;
    // Shared by the view's evaluations and snapshots. The destructor cancels it, and their
    // callbacks then clean up without calling the completion.
    GCancellable* cancellable = nullptr;
    // What the caller last asked for, not what the page navigated to. Time-out, policy question
    // and reload all look here.
    URLRequest lastRequest;
    std::string url;           // the shown document's address
    bool provisional = false;  // a load started and has not shown its document yet
    bool loading = false;
    bool hasDocument = false;
    bool loadEnded = false;  // the running load's failure was reported or dropped
    std::shared_ptr<Timer> timeout;
    std::deque<std::string> refused;  // recently refused addresses: never failures
    std::shared_ptr<Image> snapshot;
    std::weak_ptr<View> pageView;
    // The offscreen window's size; setPageSize compares with it and skips a resize that would
    // change nothing.
    int width = 320, height = 568;

    // Handlers hold this reference while they run, since a delegate may let go of the last other
    // one during its call. It is null once destruction has begun, and the handlers then leave the
    // view alone.
    std::shared_ptr<WebKitGtkView> keep() { return owner->weak_from_this().lock(); }

    // Keeps the latest 16 addresses: the 17th pushes out the first, so a page that is refused
    // again and again cannot grow the list.
    void refuse(const std::string& address) {
        refused.push_back(address);
        if (refused.size() > 16) refused.pop_front();
    }
    bool wasRefused(const std::string& address) const {
        for (const auto& r : refused)
            if (r == address) return true;
        return false;
    }

    // The request's own time-out for the load the caller asked for; 30 s for the page's.
    void armTimeout(const std::string& address) {
        // There is one timer per view, so a new load must end the one before, or the old timer
        // would fail the new load.
        if (timeout) timeout->invalidate();
        Duration span = address == lastRequest.url ? lastRequest.timeout : kDefaultTimeout;
        // NaN fails the first comparison and infinity is caught by isfinite, so the timer always
        // gets a finite positive span.
        if (!(span.count() > 0) || !std::isfinite(span.count())) span = kDefaultTimeout;
        // The timer holds the view weakly, or a load that never ends would keep the view alive
        // until the time-out.
        std::weak_ptr<WebKitGtkView> weak = owner->weak_from_this();
        timeout = Timer::scheduled(span, false, [weak](Timer&) {
            if (auto self = weak.lock()) self->impl_->timedOut();
        });
    }
    void disarmTimeout() {
        if (timeout) timeout->invalidate();
        timeout.reset();
    }

    void timedOut() {
        timeout.reset();
        if (!loading || loadEnded) return;
        // The flags are set before the engine is told to stop, because its failure signal can come
        // from inside that call; onLoadFailed looks at loadEnded to drop it.
        loadEnded = true;
        loading = false;
        provisional = false;
        // The engine's own report of the stop is dropped: this load ends here.
        webkit_web_view_stop_loading(web);
        WebError e;
        e.kind = WebError::Kind::TimedOut;
        e.code = WebError::kTimedOutCode;
        e.url = lastRequest.url;
        e.message = "the request timed out";
        if (auto d = owner->delegate()) d->webViewDidFailLoad(*owner, e);
    }

    static void onLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        auto self = impl->keep();
        if (!self) return;
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            impl->provisional = true;
            impl->loading = true;
            impl->loadEnded = false;
            // The time-out covers the whole load until it finishes or fails; a redirect does not
            // renew it.
            impl->armTimeout(text(webkit_web_view_get_uri(web)));
            if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
            break;
        case WEBKIT_LOAD_REDIRECTED: break;
        case WEBKIT_LOAD_COMMITTED:
            // From here on the new document is the shown one: `url` takes its address, after any
            // redirects, and scripts can be evaluated in it.
            impl->provisional = false;
            impl->hasDocument = true;
            impl->url = text(webkit_web_view_get_uri(web));
            break;
        case WEBKIT_LOAD_FINISHED: {
            impl->provisional = false;
            impl->disarmTimeout();
            // The engine sends the finished event after a failure too. `loading` is false by then,
            // so one load is reported as finished or as failed, not both.
            bool report = impl->loading && !impl->loadEnded;
            impl->loading = false;
            if (!report) break;
            if (auto d = self->delegate()) d->webViewDidFinishLoad(*self);
            // Taken after the delegate's call, so changes it made at once can be in the picture.
            // No completion is needed: snapshotTaken stores the image and asks the page view to
            // redraw.
            self->snapshot(nullptr);
            break;
        }
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        auto self = impl->keep();
        if (!self) return TRUE;
        impl->provisional = false;
        if (impl->loadEnded) return TRUE;
        // Marked as ended before the checks below, so that a failure dropped there also silences
        // the finished event that follows it.
        impl->loadEnded = true;
        impl->loading = false;
        impl->disarmTimeout();
        std::string address = text(failingUri);
        // Refusing a navigation can come back from the engine as a failed load. The delegate has
        // already been asked about that address, so it is not told again.
        if (impl->wasRefused(address) || !engineLoads(address)) return TRUE;
        WebError e;
        e.url = address;
        e.message = error ? text(error->message) : "";
        // g_error_matches answers false for a null error, so a failure without details falls
        // through to the last branch and is reported as Failed.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            e.kind = WebError::Kind::Cancelled;
            e.code = WebError::kCancelledCode;
        } else if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                                   WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
            e.kind = WebError::Kind::InterruptedByPolicy;
            e.code = WebError::kInterruptedByPolicyCode;
        } else {
            e.kind = WebError::Kind::Failed;
            e.code = WebError::kFailedCode;
        }
        if (auto d = self->delegate()) d->webViewDidFailLoad(*self, e);
        // TRUE: no error page of the engine's own.
        return TRUE;
    }

    // Answering TRUE means the decision was made here, by use or ignore; FALSE leaves it to the
    // engine's default handling.
    static gboolean onDecidePolicy(WebKitWebView* web, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's own choice
        auto* impl = static_cast<Impl*>(data);
        auto self = impl->keep();
        if (!self) return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // No second window: the page opens here, asked about like any navigation.
            webkit_policy_decision_ignore(decision);
            webkit_web_view_load_request(web, request);
            return TRUE;
        }
        URLRequest r;
        r.url = text(webkit_uri_request_get_uri(request));
        // For the caller's own address the delegate sees the full request, with its cache policy
        // and time-out; other navigations carry the defaults.
        if (r.url == impl->lastRequest.url) r = impl->lastRequest;
        NavigationType t = navigationType(webkit_navigation_action_get_navigation_type(action));
        WebViewDelegate* d = self->delegate();
        bool allowed = !d || d->webViewShouldStartLoad(*self, r, t, true);
        // The question comes first, so the delegate also hears of schemes the engine does not
        // show. Its yes cannot make those load: they are ignored and noted just like a refusal.
        if (!allowed || !engineLoads(r.url)) {
            impl->refuse(r.url);
            webkit_policy_decision_ignore(decision);
        } else {
            webkit_policy_decision_use(decision);
        }
        return TRUE;
    }

    static void onUriChanged(WebKitWebView* web, GParamSpec*, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        // During a load the address is the one asked for; the document's changes
        // (history entries of its own) count once it shows.
        if (!impl->provisional && impl->hasDocument) impl->url = text(webkit_web_view_get_uri(web));
    }

    // Travels through the C callback as a plain pointer: evaluateScript allocates it and
    // scriptAnswered takes ownership back.
    struct ScriptCall {
        std::weak_ptr<WebKitGtkView> view;
        ScriptCompletion completion;
    };

    static void scriptAnswered(GObject* source, GAsyncResult* result, gpointer data) {
        // Owned again from here, so it is freed on each way out, the cancelled one included.
        std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
        // Lowered before any early return, since stopEngine waits for this count to reach zero.
        --engine().pendingCalls;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // Stays empty when the script threw, which the completion must be able to tell from an
        // empty text, the answer for undefined and null.
        std::optional<std::string> answer;
        bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (value) {
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                // The number 2 becomes "2". The text belongs to the caller and is released with
                // g_free.
                char* s = jsc_value_to_string(value);
                answer = text(s);
                g_free(s);
            } else {
                answer = "";
            }
            g_object_unref(value);
        } else if (g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT)) {
            answer = "";  // it ran; its value cannot leave the page (a function, a node)
        } else if (error && !cancelled) {
            log("script threw: " + text(error->message));
        }
        if (error) g_error_free(error);
        // Held until the completion returns, as that may drop the last other reference. When the
        // view is gone or the call was cancelled, the completion is not called at all.
        auto view = call->view.lock();
        if (!view || cancelled) return;
        if (call->completion) call->completion(answer);
    }

    struct SnapshotCall {
        std::weak_ptr<WebKitGtkView> view;
        std::function<void(std::shared_ptr<Image>)> completion;
    };

    static void snapshotTaken(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
        --engine().pendingCalls;
        GError* error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (error) {
            if (!cancelled) log("no snapshot: " + text(error->message));
            g_error_free(error);
        }
        if (surface && cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
            // A device surface: copied into memory first.
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // A fresh context's clip covers the whole surface, so its extents give the size: from
            // 0 to 320 across makes the copy 320 wide.
            cairo_t* probe = cairo_create(surface);
            cairo_clip_extents(probe, &x1, &y1, &x2, &y2);
            cairo_destroy(probe);
            cairo_surface_t* copy =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(x2 - x1), static_cast<int>(y2 - y1));
            cairo_t* cr = cairo_create(copy);
            // Moves the surface's corner to the copy's origin: with x1 at 10 the source is drawn
            // at -10, so its first column lands in column 0.
            cairo_set_source_surface(cr, surface, -x1, -y1);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            surface = copy;
        }
        // The image takes over the surface's reference.
        std::shared_ptr<Image> image = surface ? CairoAccess::imageFromSurface(surface) : nullptr;
        auto view = call->view.lock();
        if (!view || cancelled) return;
        // A failed snapshot leaves the earlier picture in place, but the completion still runs and
        // gets null.
        if (image) {
            view->impl_->snapshot = image;
            if (auto page = view->impl_->pageView.lock()) page->setNeedsDisplay();
        }
        if (call->completion) call->completion(image);
    }

    // Runs once, as an idle source queued by the destructor. Destroying the window also destroys
    // the web view inside it; only then does the count drop, so stopEngine waits for this too.
    static gboolean destroyWindow(gpointer window) {
        gtk_widget_destroy(GTK_WIDGET(window));
        --engine().pendingCalls;
        return G_SOURCE_REMOVE;
    }
};

// --- the engine ---

bool WebKitGtkView::startEngine(const EngineOptions& options, std::string* error) {
    Engine& e = engine();
    if (e.attempted) {
        if (error) *error = e.error;
        return e.running;
    }
    // Set before the checks, so a call from the wrong thread or without a display uses up the one
    // attempt as well.
    e.attempted = true;
    if (!isMainThread()) {
        e.error = "the engine starts on the main thread";
        if (error) *error = e.error;
        return false;
    }
    // The text engine sets fontconfig up before pango's font threads start (TextMeasurer says
    // why); GTK starts them with its first font map, here or at the first view.
    (void)TextMeasurer::shared();
    // Unlike gtk_init, this answers false when there is no display instead of ending the program.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        e.error = std::string("no display could be opened (DISPLAY=") + (display ? display : "") + ")";
    }
    if (!e.error.empty()) {
        if (error) *error = e.error;
        return false;
    }
    // Without a directory the website data, such as cookies and caches, stays in memory and goes
    // with the engine.
    WebKitWebsiteDataManager* data =
        options.dataDirectory.empty()
            ? webkit_website_data_manager_new_ephemeral()
            : webkit_website_data_manager_new("base-data-directory", options.dataDirectory.c_str(),
                                              "base-cache-directory", (options.dataDirectory + "/cache").c_str(),
                                              nullptr);
    e.context = webkit_web_context_new_with_website_data_manager(data);
    // The context keeps a reference of its own, so the one from creation is given back.
    g_object_unref(data);
    // Runs up to 100 events a turn, then sets its own next date: 1 ms later if any ran, 8 ms if
    // none did.
    e.pump = Timer::scheduled(kIdlePoll, true,
                              [](Timer& t) { t.setFireDateAfter(iterateContext(100) > 0 ? kBusyPoll : kIdlePoll); });
    e.running = true;
    return true;
}

bool WebKitGtkView::engineRunning() { return engine().running; }

// The order matters: pending callbacks run first, then the pump and the context go, and only then
// are the helper processes waited for. Does nothing when the engine is not running.
void WebKitGtkView::stopEngine() {
    Engine& e = engine();
    if (!e.running) return;
    if (e.liveViews > 0) log("stopping the engine with " + std::to_string(e.liveViews) + " views left");
    // Answers still under way (cancelled ones included) and widget teardowns run first.
    double deadline = Clock::monotonic() + kHelperExitMilliseconds / 1000.0;
    // This loop occupies the main thread, so the pump timer cannot fire and the context has to be
    // run here. It gives up after 5 s even if calls are still pending.
    while (e.pendingCalls > 0 && Clock::monotonic() < deadline) {
        if (iterateContext(100) > 0) continue;
        // Nothing ready: wait for the context's next event, 20 ms at most.
        GSource* wake = g_timeout_source_new(20);
        g_source_set_callback(
            wake, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(wake, nullptr);
        // TRUE lets this call block; the timer source above ensures that it wakes even if no other
        // event comes.
        g_main_context_iteration(nullptr, TRUE);
        // Another event may have ended the wait before the timer fired, which would leave the
        // source attached. Destroying one that has already fired does no harm.
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    if (e.pump) e.pump->invalidate();
    e.pump.reset();
    g_object_unref(e.context);
    e.context = nullptr;
    e.running = false;
    // The helpers end once their connections close; those that do not are ended here.
    for (pid_t pid : childProcesses("WebKit")) {
        if (!waitForExit(pid, kHelperExitMilliseconds)) {
            log("helper process " + std::to_string(pid) + " still runs: killed");
            kill(pid, SIGKILL);
            // Waits once more, because the kill takes effect only after the call and GLib needs
            // turns to reap the process.
            waitForExit(pid, kHelperExitMilliseconds);
        }
    }
    // The pump is gone, so whatever became ready during the waits gets its last turn here.
    iterateContext(100);
}

void WebKitGtkView::installAsWebViewMaker() {
    // Once the engine has stopped, pages get the headless view rather than none.
    setWebViewMaker([]() -> std::shared_ptr<WebView> {
        // Asked anew for each page, so the maker may be installed before startEngine: pages get
        // engine views as soon as it runs.
        if (auto view = make()) return view;
        return HeadlessWebView::make();
    });
}

// Accepts this certificate for this one host. It is set on the shared context, so it applies to
// all views of the engine, which must be running. Answers false if the text cannot be read as a
// certificate.
bool WebKitGtkView::allowCertificateForHost(const std::string& certificatePem, const std::string& host) {
    Engine& e = engine();
    if (!e.running) return false;
    GError* error = nullptr;
    GTlsCertificate* cert = g_tls_certificate_new_from_pem(certificatePem.c_str(), -1, &error);
    if (!cert) {
        log("certificate not read: " + text(error ? error->message : nullptr));
        if (error) g_error_free(error);
        return false;
    }
    webkit_web_context_allow_tls_certificate_for_host(e.context, cert, host.c_str());
    g_object_unref(cert);
    return true;
}

// --- one view ---

std::shared_ptr<WebKitGtkView> WebKitGtkView::make() {
    // Null before startEngine has succeeded and after stopEngine, since the constructor needs the
    // engine's context.
    if (!engine().running) return nullptr;
    return std::shared_ptr<WebKitGtkView>(new WebKitGtkView());
}

WebKitGtkView::WebKitGtkView() : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.owner = this;
    d.cancellable = g_cancellable_new();
    d.web = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(engine().context));
    WebKitSettings* settings = webkit_web_view_get_settings(d.web);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    d.window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(d.window), d.width, d.height);
    // The window takes over the new web view's floating reference. `web` is therefore a borrowed
    // pointer, good until destroyWindow has run.
    gtk_container_add(GTK_CONTAINER(d.window), GTK_WIDGET(d.web));
    // Each handler gets &d as its data, the same pointer by which the destructor later finds and
    // disconnects them all.
    g_signal_connect(d.web, "load-changed", G_CALLBACK(&Impl::onLoadChanged), &d);
    g_signal_connect(d.web, "load-failed", G_CALLBACK(&Impl::onLoadFailed), &d);
    g_signal_connect(d.web, "decide-policy", G_CALLBACK(&Impl::onDecidePolicy), &d);
    g_signal_connect(d.web, "notify::uri", G_CALLBACK(&Impl::onUriChanged), &d);
    // An offscreen window puts nothing on the display, but it must be shown for the page inside to
    // be laid out and painted.
    gtk_widget_show_all(d.window);
    ++engine().liveViews;
}

WebKitGtkView::~WebKitGtkView() {
    Impl& d = *impl_;
    d.disarmTimeout();
    // Disconnected before the load is stopped below, as the stop raises signals that would reach a
    // view already being destroyed.
    g_signal_handlers_disconnect_by_data(d.web, &d);
    // Calls under way still get their callbacks, with a cancelled error, and free their data
    // there.
    g_cancellable_cancel(d.cancellable);
    g_object_unref(d.cancellable);
    webkit_web_view_stop_loading(d.web);
    // The engine may be inside one of this view's signals: the widgets go at the
    // context's next pass.
    ++engine().pendingCalls;
    g_idle_add(&Impl::destroyWindow, d.window);
    --engine().liveViews;
}

void WebKitGtkView::loadRequest(const URLRequest& request) {
    // Stored before the load begins, because the policy question and the time-out compare their
    // address with it.
    impl_->lastRequest = request;
    WebKitURIRequest* r = webkit_uri_request_new(request.url.c_str());
    if (request.cachePolicy == CachePolicy::ReloadIgnoringLocalCache) {
        // There are no headers, and null comes back, when the address is not an HTTP one.
        if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(r)) {
            soup_message_headers_replace(headers, "Cache-Control", "no-cache");
            soup_message_headers_replace(headers, "Pragma", "no-cache");
        }
    }
    webkit_web_view_load_request(impl_->web, r);
    g_object_unref(r);
}

void WebKitGtkView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    URLRequest request;
    request.url = baseURL;
    // Replaces the whole request, so an earlier cache policy or time-out does not carry over to
    // this page.
    impl_->lastRequest = request;
    // With a null base the engine uses about:blank as the document's address.
    webkit_web_view_load_html(impl_->web, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebKitGtkView::reload() {
    // Empty until a first document has been shown, so there is nothing to load again.
    if (impl_->url.empty()) return;
    if (impl_->lastRequest.cachePolicy == CachePolicy::ReloadIgnoringLocalCache) {
        webkit_web_view_reload_bypass_cache(impl_->web);
    } else {
        webkit_web_view_reload(impl_->web);
    }
}

// The delegate hears of the stop through onLoadFailed, as Cancelled, if a load was running.
void WebKitGtkView::stopLoading() { webkit_web_view_stop_loading(impl_->web); }

bool WebKitGtkView::canGoBack() const { return webkit_web_view_can_go_back(impl_->web); }

void WebKitGtkView::goBack() { webkit_web_view_go_back(impl_->web); }

// The address of the shown document; while another load is still provisional, this remains the old
// one.
std::string WebKitGtkView::currentURL() const { return impl_->url; }

bool WebKitGtkView::isLoading() const { return impl_->loading; }

void WebKitGtkView::evaluateScript(const std::string& script, ScriptCompletion completion) {
    if (!impl_->hasDocument) {
        // Answered later, as every evaluation here is.
        RunLoop::main()->perform([completion = std::move(completion)] {
            if (completion) completion(std::nullopt);
        });
        return;
    }
    ++engine().pendingCalls;
    // Belongs to scriptAnswered from here on. The view is held weakly, so a slow script does not
    // keep it alive.
    auto* call = new Impl::ScriptCall{weak_from_this(), std::move(completion)};
    // The length is passed along, so the script need not end at a null character. The null world
    // is the page's own, where its variables can be seen.
    webkit_web_view_evaluate_javascript(impl_->web, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        impl_->cancellable, &Impl::scriptAnswered, call);
}

void WebKitGtkView::setPageSize(int width, int height) {
    // Empty sizes are ignored and the last usable one stays, so a page view without an area does
    // not shrink the window.
    if (width <= 0 || height <= 0 || (width == impl_->width && height == impl_->height)) return;
    impl_->width = width;
    impl_->height = height;
    gtk_window_resize(GTK_WINDOW(impl_->window), width, height);
}

// Pictures only the visible region, which matches the window's size, not the whole length of the
// page. The answer comes later, through snapshotTaken.
void WebKitGtkView::snapshot(std::function<void(std::shared_ptr<Image>)> completion) {
    ++engine().pendingCalls;
    auto* call = new Impl::SnapshotCall{weak_from_this(), std::move(completion)};
    webkit_web_view_get_snapshot(impl_->web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 impl_->cancellable, &Impl::snapshotTaken, call);
}

std::shared_ptr<Image> WebKitGtkView::lastSnapshot() const { return impl_->snapshot; }

// The caller owns the page view; this side remembers it weakly. While it lives, further calls give
// the same one; after that a new one is made, which draws the stored snapshot at once.
std::shared_ptr<View> WebKitGtkView::pageView() {
    if (auto page = impl_->pageView.lock()) return page;
    auto page = std::make_shared<WebPageView>(weak_from_this());
    page->setFrame(Rect(0, 0, impl_->width, impl_->height));
    impl_->pageView = page;
    return page;
}

}  // namespace platform
