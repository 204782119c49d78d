// A deliberate data race in each shape our code takes, one shape a run. scripts/tsan.sh builds
// it as the tests are built and runs it under the tests' sanitizer options: every shape must be
// reported, so no option or suppression can leave the sanitizer blind to our code.
//   tsan_sighted SHAPE      SHAPE: plain, libc, string, loop, glib
#include <glib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

int plainValue;
char libcBuffer[64];
std::string shared(100, 'a');
const std::string source(100, 'b');
int loopValue;
char glibBuffer[64];

// The two accesses come one after the other, the second thread waiting on relaxed atomics,
// which order nothing for the sanitizer (as two accesses at the same instant can slip past it).
std::atomic<int> arrivals{0};
std::atomic<bool> firstDone{false};
void inTurn(const std::function<void()>& access) {
    if (arrivals.fetch_add(1, std::memory_order_relaxed) == 1)
        while (!firstDone.load(std::memory_order_relaxed)) std::this_thread::yield();
    access();
    firstDone.store(true, std::memory_order_relaxed);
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
    };
    for (const Shape& shape : shapes) {
        if (argc != 2 || std::strcmp(argv[1], shape.name) != 0) continue;
        bool inLoop = std::strcmp(shape.name, "loop") == 0;  // bump() takes its turn in the loop
        auto run = [inLoop](const std::function<void()>& access) {
            if (inLoop)
                access();
            else
                inTurn(access);
        };
        std::thread one(run, shape.first), two(run, shape.second);
        one.join();
        two.join();
        // Read afterwards, so no store above is optimised away.
        std::printf("%d %c %d %c\n", plainValue, libcBuffer[0], loopValue, glibBuffer[0]);
        return 0;
    }
    std::fprintf(stderr, "usage: tsan_sighted plain|libc|string|loop|glib\n");
    return 2;
}
