// The phone simulator: the application in a simulated phone on a device folder.
//
//   phonesim [options] [KEYS...]
//     KEYS                  dial-pad keys (e.g. 94264) tapped one by one; when the answer
//                           is in, the screen is written as PNG and the view tree as text
//                           (--screenshot, --tree), and the simulator ends
//     --device DIR          the device folder, kept between runs (default: a fresh sample
//                           folder, removed at the end)
//     --screen WxH[@S]      screen size in points (and scale), e.g. 375x667
//     --version V           the system version the device reports, e.g. 7.1
//     --script FILE         runs the commands of the file ("-": standard input) and ends;
//                           the first failure fails the run
//     --manual-clock        the clock moves only on "advance" (always so for scripts)
//     --serve [PORT]        serves the live screen on 127.0.0.1 to a browser
//     --no-web              web pages stay headless (no display server, no web engine)
//     --screenshot FILE     where KEYS write the screen (default phonesim-screen.png)
//     --tree FILE           where KEYS write the view tree (default phonesim-tree.txt)
//     --verbose             the application's log lines also go to standard error (they
//                           always go to its log file, Library/Caches/Logs/dialer.log)
// Without KEYS or --script, commands are read at a prompt ("help" lists them). The
// application ends through its life cycle (background, then terminate) on "quit", at the
// end of a script or of the input, and on SIGINT or SIGTERM.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/webkit/XvfbDisplay.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventInjector.h"
#include "platform/web/webkit/WebKitGtkView.h"
#include "tools/phonesim/CommandInterpreter.h"
#include "tools/phonesim/FrameServer.h"
#include "tools/phonesim/Simulator.h"

namespace {

const char* kUsage =
    "usage: phonesim [--device DIR] [--screen WxH[@S]] [--version V] [--script FILE] [--manual-clock]\n"
    "                [--serve [PORT]] [--no-web] [--screenshot FILE.png] [--tree FILE.txt] [--verbose] [KEYS...]\n";

const char* kOptions =
    "  KEYS               dial-pad keys tapped one by one; the screen and view tree are written, then it ends\n"
    "  --device DIR       the device folder, kept between runs (default: a fresh sample phone)\n"
    "  --screen WxH[@S]   screen size in points (and scale), e.g. 375x667\n"
    "  --version V        the system version the device reports, e.g. 7.1\n"
    "  --script FILE      runs the commands of the file (\"-\": standard input) and ends; the first failure fails\n"
    "  --manual-clock     the clock moves only on \"advance\" (always so for scripts)\n"
    "  --serve [PORT]     serves the live screen on 127.0.0.1 to a browser\n"
    "  --no-web           web pages stay headless (no display server, no web engine)\n"
    "  --screenshot FILE  where KEYS write the screen (default phonesim-screen.png)\n"
    "  --tree FILE        where KEYS write the view tree (default phonesim-tree.txt)\n"
    "  --verbose          the application's log lines also go to standard error (always to its log file)\n"
    "commands (a script's lines, the prompt's, the browser page's box):\n";

// Raised by SIGINT and SIGTERM: the simulator ends the application and stops.
std::atomic<bool> gStop{false};
// A relaunch asked for at the prompt or through the browser page: the prompt stops reading
// and the application ends, and a new process starts on the same phone.
std::atomic<bool> gRelaunchWanted{false};
std::atomic<bool> gRelaunchFirstRun{false};
std::atomic<int> gSignal{0};

void onSignal(int signal) {
    gSignal = signal;
    gStop = true;
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The prompt's input, a line at a time, read straight from the descriptor so that a
// raised stop flag is seen between reads (a buffered stream would hide the lines it holds).
class LineReader {
public:
    // The next line without its end; false at the end of the input or when stopping.
    bool next(std::string* line) {
        while (true) {
            if (gRelaunchWanted) return false;
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                *line = buffer_.substr(0, nl);
                if (!line->empty() && line->back() == '\r') line->pop_back();
                buffer_.erase(0, nl + 1);
                return true;
            }
            if (ended_ || gStop) {
                if (gStop || buffer_.empty()) return false;
                *line = std::move(buffer_);
                buffer_.clear();
                return true;
            }
            pollfd input{0, POLLIN, 0};
            const int ready = poll(&input, 1, 100);
            if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
            char chunk[4096];
            const ssize_t n = ready < 0 ? -1 : read(0, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                ended_ = true;
            else
                buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Input read ahead and not yet handed out.
    std::string takeBuffered() { return std::exchange(buffer_, {}); }
    void preload(std::string text) { buffer_ = std::move(text) + buffer_; }

private:
    std::string buffer_;
    bool ended_ = false;
};

struct Arguments {
    phonesim::SimulatorOptions simulator;
    std::string screenText;  // as given, for a relaunch
    std::string script;
    // Set by a relaunch for the new process: where the script's lines came from, the number
    // of its first line here, and whether the file is a leftover to remove once read; the
    // prompt's input that was read but not yet run.
    std::string scriptOrigin;
    int scriptFirstLine = 1;
    bool scriptTemporary = false;
    std::string pendingInput;
    bool manualClock = false;
    std::optional<int> servePort;
    bool web = true;
    std::string screenshot = "phonesim-screen.png";
    std::string tree = "phonesim-tree.txt";
    std::string keys;
    bool verbose = false;
};

std::optional<platform::ScreenProfile> parseScreen(const std::string& text) {
    platform::ScreenProfile p;
    double w = 0, h = 0, s = 0;
    int n = std::sscanf(text.c_str(), "%lfx%lf@%lf", &w, &h, &s);
    if (n < 2 || w < 100 || h < 100 || w > 4000 || h > 4000) return std::nullopt;
    p.width = w;
    p.height = h;
    if (n == 3) {
        if (s < 1 || s > 4) return std::nullopt;
        p.scale = s;
    }
    return p;
}

bool parseArguments(int argc, char** argv, Arguments* a, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--device") {
            if (!value(&a->simulator.deviceDirectory)) return false;
        } else if (arg == "--screen") {
            if (!value(&v)) return false;
            a->screenText = v;
            a->simulator.screen = parseScreen(v);
            if (!a->simulator.screen) {
                *error = "--screen takes WxH or WxH@S, e.g. 375x667";
                return false;
            }
        } else if (arg == "--version") {
            if (!value(&a->simulator.systemVersion)) return false;
        } else if (arg == "--script") {
            if (!value(&a->script)) return false;
        } else if (arg == "--manual-clock") {
            a->manualClock = true;
        } else if (arg == "--serve") {
            a->servePort = 0;
            if (i + 1 < argc && argv[i + 1][0] != '-' &&
                std::string(argv[i + 1]).find_first_not_of("0123456789") == std::string::npos) {
                int port = std::atoi(argv[++i]);
                if (port < 0 || port > 65535) {
                    *error = "--serve takes a port from 0 to 65535";
                    return false;
                }
                a->servePort = port;
            }
        } else if (arg == "--verbose") {
            a->verbose = true;
        } else if (arg == "--no-web") {
            a->web = false;
        } else if (arg == "--screenshot") {
            if (!value(&a->screenshot)) return false;
        } else if (arg == "--tree") {
            if (!value(&a->tree)) return false;
        } else if (arg == "--relaunched-at") {
            // The options below are the simulator's own, passed to the process a relaunch starts.
            if (!value(&v)) return false;
            char* end = nullptr;
            const double at = std::strtod(v.c_str(), &end);
            if (v.empty() || *end) {
                *error = "--relaunched-at takes seconds since 1970";
                return false;
            }
            a->simulator.startTime = at;
        } else if (arg == "--remove-device-at-end") {
            a->simulator.removeFolderAtStop = true;
        } else if (arg == "--script-origin") {
            if (!value(&a->scriptOrigin)) return false;
        } else if (arg == "--script-line") {
            if (!value(&v)) return false;
            a->scriptFirstLine = std::max(1, std::atoi(v.c_str()));
        } else if (arg == "--script-temporary") {
            a->scriptTemporary = true;
        } else if (arg == "--pending-input") {
            if (!value(&a->pendingInput)) return false;
        } else if (arg == "-h" || arg == "--help") {
            *error = "";
            return false;
        } else if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else {
            if (arg.find_first_not_of("0123456789*#") != std::string::npos) {
                *error = "dial-pad keys are 0-9, * and #: \"" + arg + "\"";
                return false;
            }
            a->keys += arg;
        }
    }
    return true;
}

// The web engine on the display of the environment, or on a display server of our own.
class WebEngine {
public:
    void start() {
        std::string why;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (!xvfb_.start(platform::Duration(10), &why)) {
                std::fprintf(stderr, "phonesim: web pages stay headless: %s\n", why.c_str());
                return;
            }
            setenv("DISPLAY", xvfb_.name().c_str(), 1);
        }
        if (!platform::WebKitGtkView::startEngine({}, &why)) {
            std::fprintf(stderr, "phonesim: web pages stay headless: %s\n", why.c_str());
            return;
        }
        platform::WebKitGtkView::installAsWebViewMaker();
        running_ = true;
    }
    void stop() {
        if (running_) platform::WebKitGtkView::stopEngine();
        running_ = false;
        xvfb_.stop();
    }

private:
    platform::XvfbDisplay xvfb_;
    bool running_ = false;
};

int tapKeys(phonesim::Simulator& sim, const Arguments& a) {
    for (char k : a.keys) {
        if (!sim.tapDialKey(k)) {
            std::fprintf(stderr, "phonesim: no dial-pad key \"%c\" shows on the screen\n", k);
            return 1;
        }
    }
    // The answer: the search runs on its own thread, short keywords after a short delay.
    sim.advance(1.0);
    sim.settle();
    if (!platform::EventInjector::screenshot(a.screenshot)) {
        std::fprintf(stderr, "phonesim: cannot write %s\n", a.screenshot.c_str());
        return 1;
    }
    std::ofstream tree(a.tree);
    tree << platform::EventInjector::viewTree();
    if (!tree) {
        std::fprintf(stderr, "phonesim: cannot write %s\n", a.tree.c_str());
        return 1;
    }
    std::printf("screen: %s\nview tree: %s\n", a.screenshot.c_str(), a.tree.c_str());
    return 0;
}

// What a relaunch passes to the new process: the rest of a script, or the prompt's input
// that was read ahead, each in a file of its own.
struct Relaunch {
    bool wanted = false;
    bool firstRun = false;
    std::string script;
    int scriptFirstLine = 1;
    std::string pendingInput;
};

// Writes `text` to a new temporary file; its path, or "" when it cannot be written.
std::string leftoverFile(const std::string& text) {
    char path[] = "/tmp/phonesim-rest-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
        unlink(path);
        return "";
    }
    return path;
}

std::string readAndRemove(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path.c_str());
    return text;
}

int runScript(phonesim::Simulator& sim, const Arguments& a, Relaunch* relaunch) {
    phonesim::CommandInterpreter interpreter(sim);
    interpreter.setStopFlag(&gStop);
    interpreter.setRelaunchAsNewProcess(true);
    interpreter.setFirstLineNumber(a.scriptFirstLine);
    const std::string name = a.scriptOrigin.empty() ? a.script : a.scriptOrigin;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (a.script != "-") {
        file.open(a.script);
        if (a.scriptTemporary) unlink(a.script.c_str());
        if (!file) {
            std::fprintf(stderr, "phonesim: cannot read %s\n", a.script.c_str());
            return 2;
        }
        in = &file;
    }
    phonesim::CommandResult result = interpreter.runScript(*in, std::cout);
    std::cout.flush();
    if (result.relaunch) {
        std::string rest((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
        relaunch->script = leftoverFile(rest);
        if (relaunch->script.empty()) {
            std::fprintf(stderr, "phonesim: %s: line %d: relaunch: the rest of the script cannot be kept\n",
                         name.c_str(), result.line);
            return 1;
        }
        relaunch->wanted = true;
        relaunch->firstRun = result.firstRun;
        relaunch->scriptFirstLine = result.line + 1;
        return 0;
    }
    if (!result.ok) {
        std::fprintf(stderr, "phonesim: %s: %s\n", name.c_str(), result.error.c_str());
        return 1;
    }
    return 0;
}

// The prompt: lines are read on a thread of their own and run on the main thread, which
// meanwhile keeps the application going and, unless the clock is manual, moves the fake
// clock with real time.
int interactive(phonesim::Simulator& sim, phonesim::CommandInterpreter& interpreter, bool manualClock,
                const std::string& pendingInput, Relaunch* relaunch) {
    std::atomic<bool> quit{false};
    platform::Mutex mutex;
    std::condition_variable done;
    bool lineDone = false;
    bool lineRunning = false;
    const bool tty = isatty(0);
    std::string leftover;
    std::thread reader([&] {
        std::string line;
        LineReader input;
        input.preload(pendingInput);
        while (true) {
            if (tty) {
                std::fputs("> ", stdout);
                std::fflush(stdout);
            }
            if (!input.next(&line) || line == "quit" || line == "exit") {
                if (gRelaunchWanted) {
                    platform::MutexLock lock(mutex);
                    leftover = input.takeBuffered();
                }
                break;
            }
            {
                // Once the main loop has stopped serving, no line is handed to it.
                platform::MutexLock lock(mutex);
                if (quit || gStop) break;
                lineDone = false;
                lineRunning = true;
            }
            platform::runOnMain([&, line] {
                auto r = interpreter.run(line);
                if (r.relaunch) {
                    gRelaunchFirstRun = r.firstRun;
                    gRelaunchWanted = true;
                }
                std::fputs(r.output.c_str(), stdout);
                if (!r.ok) std::fprintf(stdout, "error: %s\n", r.error.c_str());
                std::fflush(stdout);
                platform::MutexLock lock(mutex);
                lineDone = true;
                lineRunning = false;
                done.notify_all();
            });
            platform::MutexLock lock(mutex);
            while (!lineDone && !quit.load()) lock.wait(done);
        }
        quit = true;
        platform::RunLoop::main()->wakeUp();
    });
    while (!quit && !gStop && !gRelaunchWanted) {
        // Input from the reader or the browser page wakes the loop at once.
        if (!manualClock) {
            sim.liveTurn();
            continue;
        }
        platform::RunLoop::main()->runReady();
        platform::pumpUntilIdle(platform::Duration(5));
        platform::RunLoop::main()->waitForWake(0.01);
    }
    {
        platform::MutexLock lock(mutex);
        quit = true;
        done.notify_all();
    }
    // A line being run when the simulator stops still runs: the main loop serves it.
    while (true) {
        {
            platform::MutexLock lock(mutex);
            if (!lineRunning) break;
        }
        if (!platform::RunLoop::main()->runReady()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    if (gRelaunchWanted && !gStop) {
        relaunch->wanted = true;
        relaunch->firstRun = gRelaunchFirstRun;
        if (!leftover.empty()) relaunch->pendingInput = leftoverFile(leftover);
    }
    return 0;
}

// Ends the application as a person's relaunch does and starts a new simulator process on
// the same phone, so that only what the application stored survives. Returns only when the
// new process cannot be started.
int relaunchProcess(phonesim::Simulator& sim, WebEngine& web, const Arguments& a, const Relaunch& r,
                    std::optional<int> servePort, const std::string& token) {
    const std::string directory = sim.deviceDirectory();
    const bool removeAtEnd = sim.removesFolderAtStop();
    char at[40];
    std::snprintf(at, sizeof at, "%.17g", sim.clock()->wallTime());
    sim.keepFolder();
    sim.stop();
    web.stop();
    if (r.firstRun) phonesim::Simulator::forgetFirstLaunch(directory);
    std::vector<std::string> args{"phonesim", "--device", directory, "--relaunched-at", at};
    if (removeAtEnd) args.push_back("--remove-device-at-end");
    if (!a.screenText.empty()) args.insert(args.end(), {"--screen", a.screenText});
    if (!a.simulator.systemVersion.empty()) args.insert(args.end(), {"--version", a.simulator.systemVersion});
    if (a.manualClock) args.push_back("--manual-clock");
    if (!a.web) args.push_back("--no-web");
    if (!r.script.empty()) {
        args.insert(args.end(),
                    {"--script", r.script, "--script-origin", a.scriptOrigin.empty() ? a.script : a.scriptOrigin,
                     "--script-line", std::to_string(r.scriptFirstLine), "--script-temporary"});
    } else {
        if (!r.pendingInput.empty()) args.insert(args.end(), {"--pending-input", r.pendingInput});
        if (servePort) {
            args.insert(args.end(), {"--serve", std::to_string(*servePort)});
            setenv("PHONESIM_SERVE_TOKEN", token.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "phonesim: the relaunched simulator could not start: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    std::string error;
    if (!parseArguments(argc, argv, &a, &error)) {
        if (!error.empty()) {
            std::fprintf(stderr, "phonesim: %s\n", error.c_str());
            std::fputs(kUsage, stderr);
            return 2;
        }
        std::fputs(kUsage, stdout);
        std::fputs(kOptions, stdout);
        std::fputs(phonesim::CommandInterpreter::help(), stdout);
        return 0;
    }
    // Log lines go to the application's log file; the terminal gets them only when asked.
    platform::Log::setTerminalLevel(a.verbose ? std::optional(platform::LogLevel::Debug) : std::nullopt);
    installSignalHandlers();
    WebEngine web;
    if (a.web && a.keys.empty() && a.script.empty()) web.start();

    phonesim::Simulator sim;
    // A person at the prompt or the page, on the real-time clock, is answered during the
    // start-up load too.
    sim.setLive(a.keys.empty() && a.script.empty() && !a.manualClock);
    if (!sim.start(a.simulator, &error)) {
        std::fprintf(stderr, "phonesim: %s\n", error.c_str());
        web.stop();
        return 1;
    }
    // Keys and scripts print only what they were asked for; the prompt names its folder.
    if (a.verbose || (a.keys.empty() && a.script.empty()))
        std::fprintf(stderr, "phonesim: device folder %s%s\n", sim.deviceDirectory().c_str(),
                     sim.freshFolder() ? " (fresh sample)" : "");

    int status = 0;
    Relaunch relaunch;
    std::optional<int> servedPort;
    std::string servedToken;
    if (!a.keys.empty()) {
        status = tapKeys(sim, a);
    } else if (!a.script.empty()) {
        status = runScript(sim, a, &relaunch);
    } else {
        phonesim::CommandInterpreter interpreter(sim);
        phonesim::FrameServer server;
        server.setCommandRunner([&interpreter](const std::string& line, std::string* text) {
            auto r = interpreter.run(line);
            if (r.relaunch) {
                gRelaunchFirstRun = r.firstRun;
                gRelaunchWanted = true;
                *text = "relaunching";
                return true;
            }
            if (r.quit) {
                *text = "quit ends the simulator at its prompt";
                return false;
            }
            *text = r.ok ? r.output : r.error;
            return r.ok;
        });
        if (a.servePort) {
            const char* keptToken = std::getenv("PHONESIM_SERVE_TOKEN");
            const std::string token = keptToken ? keptToken : "";
            unsetenv("PHONESIM_SERVE_TOKEN");
            if (!server.start(*a.servePort, &error, token)) {
                std::fprintf(stderr, "phonesim: %s\n", error.c_str());
                sim.stop();
                web.stop();
                return 1;
            }
            std::printf("serving %s\n", server.address().c_str());
            std::fflush(stdout);
        }
        std::string pending;
        if (!a.pendingInput.empty()) pending = readAndRemove(a.pendingInput);
        interpreter.setRelaunchAsNewProcess(true);
        status = interactive(sim, interpreter, a.manualClock, pending, &relaunch);
        if (a.servePort) {
            servedPort = server.port();
            servedToken = server.token();
        }
        server.stop();
    }
    if (relaunch.wanted && !gStop) return relaunchProcess(sim, web, a, relaunch, servedPort, servedToken);
    sim.stop();
    web.stop();
    if (gSignal) {
        std::fprintf(stderr, "phonesim: stopped by signal %d; the application ended normally\n", gSignal.load());
        return 128 + gSignal.load();
    }
    return status;
}
