// A deliberate data race in each shape our code takes, one shape a run. scripts/tsan.sh builds
// it as the tests are built and runs it under the tests' sanitizer options: the race on each
// shape's own value must be reported, so no option or suppression can leave the sanitizer blind
// to our code. (A library's own report in the same run does not count: two threads making
// script engines also meet in GLib's type tables, for one.)
//   tsan_sighted SHAPE
//   SHAPE: plain, libc, string, loop, glib, wakeup, queue, httplib, jsc, webkit, pango, time, pulse
// The last eight meet what tsan.supp silences: a GLib main context made on one thread and woken
// from another (its descriptor's first use), a value of ours handed over through GLib's queue
// (its list nodes freed by the taking thread), a loopback server's handler on one of its worker
// threads, a script engine's native function and a web engine's signal handler (libraries whose
// own calls are ignored), text
// laid out while pango's font threads match fonts (their copies into fontconfig patterns), a
// time broken down in the local zone (the C library's copies of the zone's name), and a callback
// on PulseAudio's threaded loop (its own mutexes' first locks there).
#include <JavaScriptCore/JavaScript.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <httplib.h>
#include <pango/pangocairo.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

// PulseAudio's threaded loop, declared here: the test programs load the library through the
// media stack's sound cards, and its development headers are not installed.
extern "C" {
struct pa_threaded_mainloop;
pa_threaded_mainloop* pa_threaded_mainloop_new();
int pa_threaded_mainloop_start(pa_threaded_mainloop* loop);
void pa_threaded_mainloop_lock(pa_threaded_mainloop* loop);
void pa_threaded_mainloop_unlock(pa_threaded_mainloop* loop);
void pa_threaded_mainloop_once_unlocked(pa_threaded_mainloop* loop,
                                        void (*callback)(pa_threaded_mainloop* loop, void* data), void* data);
void pa_threaded_mainloop_stop(pa_threaded_mainloop* loop);
void pa_threaded_mainloop_free(pa_threaded_mainloop* loop);
}

namespace {

int plainValue;
char libcBuffer[64];
std::string shared(100, 'a');
const std::string source(100, 'b');
int loopValue;
char glibBuffer[64];
int handlerValue;
int engineValue;
int webkitValue;
int wakeValue;
int queueValue;
char layoutText[64] = "Call 通话";
std::tm brokenDown;
int pulseValue;
std::atomic<bool> pulseCalled{false};
std::atomic<GMainContext*> wokenContext{nullptr};

// The two accesses come one after the other, the second thread waiting on relaxed atomics,
// which order nothing for the sanitizer (as two accesses at the same instant can slip past it).
// The first thread lives on until the second access is made: the sanitizer may take a
// finished thread's place for a thread started later (pango's, for one), and with it the
// record of the first access.
std::atomic<int> arrivals{0};
std::atomic<bool> firstDone{false}, secondDone{false};
void inTurn(const std::function<void()>& access) {
    const bool second = arrivals.fetch_add(1, std::memory_order_relaxed) == 1;
    if (second)
        while (!firstDone.load(std::memory_order_relaxed)) std::this_thread::yield();
    access();
    (second ? secondDone : firstDone).store(true, std::memory_order_relaxed);
    if (!second)
        while (!secondDone.load(std::memory_order_relaxed)) std::this_thread::yield();
}

gboolean bump(gpointer) {
    inTurn([] { loopValue++; });
    return G_SOURCE_REMOVE;
}

// Runs bump() once from a GLib loop of this thread's own, as a callback of ours runs.
void runLoopOnce() {
    GMainContext* context = g_main_context_new();
    GSource* idle = g_idle_source_new();
    g_source_set_callback(idle, bump, nullptr, nullptr);
    g_source_attach(idle, context);
    g_source_unref(idle);
    g_main_context_iteration(context, FALSE);
    g_main_context_unref(context);
}

// One request to a loopback server of the library's own, whose handler (on one of the
// server's worker threads) takes its turn as a handler of ours does.
void serveOnce() {
    httplib::Server server;
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        inTurn([] { handlerValue++; });
        response.set_content("ok", "text/plain");
    });
    // Bound and listening already: the request waits for the accepting thread.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listening([&] { server.listen_after_bind(); });
    httplib::Client client("127.0.0.1", port);
    (void)client.Get("/");
    server.stop();
    listening.join();
}

JSValueRef bumpEngine(JSContextRef context, JSObjectRef, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
    inTurn([] { engineValue++; });
    return JSValueMakeUndefined(context);
}

// A script calling a native function of ours, in an engine of this thread's own.
void runScriptOnce() {
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    JSStringRef name = JSStringCreateWithUTF8CString("bump");
    JSObjectSetProperty(context, JSContextGetGlobalObject(context), name,
                        JSObjectMakeFunctionWithCallback(context, name, bumpEngine), kJSPropertyAttributeNone, nullptr);
    JSStringRef script = JSStringCreateWithUTF8CString("bump();");
    JSEvaluateScript(context, script, nullptr, nullptr, 1, nullptr);
    JSStringRelease(script);
    JSStringRelease(name);
    JSGlobalContextRelease(context);
}

// A handler of ours that the web engine calls (a request telling of its new address, as the web
// view's signals tell the view of a load), against a plain write of ours.
void changeRequestOnce() {
    WebKitURIRequest* request = webkit_uri_request_new("about:blank");
    g_signal_connect(request, "notify::uri",
                     G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { inTurn([] { webkitValue++; }); }), nullptr);
    webkit_uri_request_set_uri(request, "about:srcdoc");
    g_object_unref(request);
}

// A context made on the first thread (and with it GLib's wake-up descriptor), handed to the
// second through a relaxed atomic, as a library hands one over under locks the sanitizer
// cannot see; the second wakes it, then each writes our value.
void makeContext() {
    GMainContext* context = g_main_context_new();
    wokenContext.store(context, std::memory_order_relaxed);
    inTurn([] { wakeValue = 1; });
}
void wakeContext() {
    GMainContext* context;
    while (!(context = wokenContext.load(std::memory_order_relaxed))) std::this_thread::yield();
    g_main_context_wakeup(context);
    inTurn([] { wakeValue = 2; });
}

// Our value handed from one thread to the other through GLib's queue (the queue's lock, a futex,
// unseen): the taking thread frees the queue's list node in g_queue_pop_tail. Each writes our value.
GAsyncQueue* handover = g_async_queue_new();
void putInQueue() {
    inTurn([] {
        queueValue = 1;
        g_async_queue_push(handover, &queueValue);
    });
}
void takeFromQueue() {
    inTurn([] { ++*static_cast<int*>(g_async_queue_pop(handover)); });
}

// Our text laid out by pango, its fonts matched on pango's own threads, against a plain write.
// Fontconfig set up first, as the text engine does (platform/ui/TextMeasurer.cpp).
void layOut() {
    FcInit();
    for (const char* element : {"pangoversion", "pangogravity"}) FcNameGetObjectType(element);
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "warm-up", -1);  // the font threads start and match
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    inTurn([layout] { pango_layout_set_text(layout, layoutText, -1); });
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
}

// A callback of ours on PulseAudio's loop thread, as the sound cards' callbacks run.
void runPulseLoopOnce() {
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop);
    pa_threaded_mainloop_lock(loop);
    pa_threaded_mainloop_once_unlocked(
        loop,
        [](pa_threaded_mainloop*, void*) {
            inTurn([] { pulseValue++; });
            pulseCalled.store(true, std::memory_order_relaxed);
        },
        nullptr);
    pa_threaded_mainloop_unlock(loop);
    while (!pulseCalled.load(std::memory_order_relaxed)) std::this_thread::yield();
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

struct Shape {
    const char* name;
    std::function<void()> first, second;
};

}  // namespace

int main(int argc, char** argv) {
    const Shape shapes[] = {
        // Two plain writes of our code.
        {"plain", [] { plainValue = 1; }, [] { plainValue = 2; }},
        // A C library call of ours (the sanitizer sees it through its interceptor).
        {"libc", [] { std::memcpy(libcBuffer, "hello", 6); }, [] { libcBuffer[0] = 'z'; }},
        // A standard-library copy made out of line in the C++ library, read inline.
        {"string", [] { shared = source; }, [] { std::printf("%d\n", shared[5]); }},
        // Our callbacks, each run by a GLib loop on its own thread.
        {"loop", runLoopOnce, runLoopOnce},
        // GLib reading what our thread writes.
        {"glib", [] { glibBuffer[0] = 'x'; }, [] { g_free(g_strdup(glibBuffer)); }},
        // Our writes around the first wake-up of a context another thread made.
        {"wakeup", makeContext, wakeContext},
        // Our value through GLib's queue.
        {"queue", putInQueue, takeFromQueue},
        // Our handler on a loopback server's worker thread, against a plain write of ours.
        {"httplib", [] { inTurn([] { handlerValue = 7; }); }, serveOnce},
        // Our native functions, each called by a script on its own thread's engine.
        {"jsc", runScriptOnce, runScriptOnce},
        // Our handler, called by the web engine, against a plain write of ours.
        {"webkit", [] { inTurn([] { webkitValue = 7; }); }, changeRequestOnce},
        // Our text written while pango lays it out.
        {"pango", [] { inTurn([] { layoutText[0] = 'c'; }); }, layOut},
        // Our time, broken down in the local zone (the zone read first, as a log stamp does),
        // written meanwhile.
        {"time",
         [] {
             const std::time_t now = std::time(nullptr);
             localtime_r(&now, &brokenDown);
         },
         [] { brokenDown.tm_year = 1; }},
        // Our callback on PulseAudio's loop thread, against a plain write of ours.
        {"pulse", [] { inTurn([] { pulseValue = 7; }); }, runPulseLoopOnce},
    };
    for (const Shape& shape : shapes) {
        if (argc != 2 || std::strcmp(argv[1], shape.name) != 0) continue;
        // These shapes' callbacks take their turn themselves.
        bool ownTurn = false;
        for (const char* own : {"loop", "wakeup", "queue", "httplib", "jsc", "webkit", "pango", "pulse"})
            ownTurn |= std::strcmp(shape.name, own) == 0;
        auto run = [ownTurn](const std::function<void()>& access) {
            if (ownTurn)
                access();
            else
                inTurn(access);
        };
        std::thread one(run, shape.first), two(run, shape.second);
        one.join();
        two.join();
        // Read afterwards, so no store above is optimised away.
        std::printf("%d %c %d %c %d %d %d %d %d %c %d %d\n", plainValue, libcBuffer[0], loopValue, glibBuffer[0],
                    handlerValue, engineValue, webkitValue, wakeValue, queueValue, layoutText[0], brokenDown.tm_year,
                    pulseValue);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: tsan_sighted plain|libc|string|loop|glib|wakeup|queue|httplib|jsc|webkit|pango|time|pulse\n");
    return 2;
}
