// A browser on the simulator's page: headless Chromium, driven by chromedriver over
// HTTP, shows a frame of the live screen, and a click on the dial pad's "9" types 9.
// Everything the test starts runs in process groups of its own and is ended at its end.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/JsonEscape.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"
#include "tools/phonesim/CommandInterpreter.h"
#include "tools/phonesim/Simulator.h"

#if defined(__SANITIZE_ADDRESS__)
#define BROWSER_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BROWSER_TEST_SANITIZED 1
#endif
#endif

namespace {

bool underCI() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// A child process in a process group of its own, its output on a pipe.
class Child {
public:
    ~Child() { stop(); }
    bool start(const std::vector<std::string>& args, bool withInput) {
        int out[2], in[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        if (withInput && pipe2(in, O_CLOEXEC) != 0) return false;
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            dup2(out[1], 1);
            if (withInput) dup2(in[0], 0);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
        if (withInput) {
            close(in[0]);
            in_ = in[1];
        }
        if (pid_ > 0) setpgid(pid_, pid_);
        return pid_ > 0;
    }
    // The first output line that holds `marker`, waiting at most `seconds`.
    std::optional<std::string> lineWith(const std::string& marker, int seconds) {
        for (int waited = 0; waited < seconds * 10;) {
            size_t nl;
            while ((nl = buffer_.find('\n')) != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                if (line.find(marker) != std::string::npos) return line;
            }
            pollfd p{out_, POLLIN, 0};
            int r = poll(&p, 1, 100);
            if (r == 0) {
                ++waited;
                continue;
            }
            char buf[512];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            buffer_.append(buf, static_cast<size_t>(n));
        }
        return std::nullopt;
    }
    bool write(const std::string& text) {
        return in_ >= 0 && ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The exit status once the process ended (waits at most `milliseconds`); nothing
    // while it runs.
    std::optional<int> exitStatus(int milliseconds) {
        // The process's descriptor becomes readable when it ends.
        int fd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, milliseconds);
            close(fd);
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void closeInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // Asks the group to end, then kills it when it does not within the bound.
    void stop() {
        closeInput();
        if (pid_ <= 0) {
            if (out_ >= 0) close(out_);
            out_ = -1;
            return;
        }
        if (!waitFor(10000)) {
            kill(-pid_, SIGTERM);
            if (!waitFor(3000)) {
                kill(-pid_, SIGKILL);
                waitFor(3000);
            }
        }
        kill(-pid_, SIGKILL);  // whatever the group's leader left behind
        if (out_ >= 0) close(out_);
        out_ = -1;
        pid_ = -1;
    }
    void terminate() {
        if (pid_ > 0) kill(-pid_, SIGTERM);
    }

private:
    bool waitFor(int milliseconds) {
        int fd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, milliseconds);
            close(fd);
        }
        return waitpid(pid_, nullptr, WNOHANG) == pid_;
    }
    pid_t pid_ = -1;
    int out_ = -1, in_ = -1;
    std::string buffer_;
};

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    close(fd);
    return ntohs(sa.sin_port);
}

// The screen point at the centre of the first view whose line holds `content`, from the
// view tree's frames (each in its superview's coordinates, two blanks a level).
std::optional<std::pair<double, double>> centreOf(const std::string& tree, const std::string& content) {
    std::vector<std::pair<double, double>> origins;
    std::istringstream in(tree);
    std::string line;
    while (std::getline(in, line)) {
        size_t depth = line.find_first_not_of(' ') / 2;
        double x, y, w, h;
        size_t open = line.find(" (");
        if (open == std::string::npos || std::sscanf(line.c_str() + open, " (%lf %lf; %lf %lf)", &x, &y, &w, &h) != 4)
            continue;
        origins.resize(depth);
        double ax = x, ay = y;
        for (const auto& o : origins) {
            ax += o.first;
            ay += o.second;
        }
        if (line.find(content) != std::string::npos && line.find(" hidden") == std::string::npos)
            return std::make_pair(ax + w / 2, ay + h / 2);
        double ox = 0, oy = 0;
        if (size_t at = line.find(" offset=("); at != std::string::npos)
            std::sscanf(line.c_str() + at, " offset=(%lf %lf)", &ox, &oy);
        origins.emplace_back(x - ox, y - oy);
    }
    return std::nullopt;
}

class WebDriver {
public:
    explicit WebDriver(int port) : client_("127.0.0.1", port) { client_.set_read_timeout(60, 0); }
    std::optional<platform::Value> call(const std::string& method, const std::string& path, const std::string& body,
                                        std::string* error) {
        auto res =
            method == "DELETE" ? client_.Delete(path.c_str()) : client_.Post(path.c_str(), body, "application/json");
        if (!res) {
            *error = path + ": no answer";
            return std::nullopt;
        }
        auto v = platform::Json::parse(res->body);
        if (res->status != 200 || !v) {
            *error = path + ": " + std::to_string(res->status) + " " + res->body.substr(0, 400);
            return std::nullopt;
        }
        return v->dictionaryValue().count("value") ? v->dictionaryValue().at("value") : platform::Value();
    }

private:
    httplib::Client client_;
};

bool haveBrowser() { return access("/usr/bin/chromium", X_OK) == 0 && access("/usr/bin/chromedriver", X_OK) == 0; }

// The simulator serving its page, and headless Chromium showing it through chromedriver.
class BrowserPage {
public:
    ~BrowserPage() { close(); }

    bool open(std::string* error) {
        char tmpl[] = "/tmp/phonesim-browser-XXXXXX";
        profile_ = mkdtemp(tmpl);
        if (!sim_.start({PHONESIM_EXECUTABLE, "--serve", "0", "--no-web"}, true)) return fail("no simulator", error);
        auto served = sim_.lineWith("serving http://127.0.0.1:", 120);
        if (!served) return fail("the simulator printed no address", error);
        const std::string address = served->substr(served->find("http://"));
        token_ = address.substr(address.find("token=") + 6);
        simClient_ = std::make_unique<httplib::Client>(
            "127.0.0.1", std::atoi(address.c_str() + std::string("http://127.0.0.1:").size()));
        simClient_->set_read_timeout(20, 0);

        const int driverPort = freePort();
        if (!driver_.start({"/usr/bin/chromedriver", "--port=" + std::to_string(driverPort)}, false) ||
            !driver_.lineWith("started successfully", 30))
            return fail("chromedriver did not start", error);
        wd_ = std::make_unique<WebDriver>(driverPort);
        const std::string caps =
            R"({"capabilities":{"alwaysMatch":{"browserName":"chrome","goog:chromeOptions":{"binary":"/usr/bin/chromium",)"
            R"("args":["--headless=new","--no-sandbox","--disable-gpu","--disable-dev-shm-usage","--window-size=800,900",)"
            R"("--user-data-dir=)" +
            profile_ + R"("]}}}})";
        auto session = wd_->call("POST", "/session", caps, error);
        if (!session) return false;
        s_ = "/session/" + session->dictionaryValue().at("sessionId").stringValue();
        if (!wd_->call("POST", s_ + "/timeouts", R"({"script":30000})", error) ||
            !wd_->call("POST", s_ + "/url", R"({"url":")" + address + R"("})", error))
            return false;
        // The page shows a frame of the screen: its picture has the screen's size in pixels.
        auto width = script(
            "const i = document.getElementById('screen'); if (i.dataset.frames > 0 && i.naturalWidth > 0) "
            "return i.naturalWidth;",
            error);
        if (!width) return false;
        frameWidth_ = width->integerValue();
        auto element = wd_->call("POST", s_ + "/element", R"({"using":"css selector","value":"#screen"})", error);
        if (!element) return false;
        for (const auto& [k, v] : element->dictionaryValue()) elementId_ = v.stringValue();
        return true;
    }

    // Runs `body` in the page every 50 ms until it returns a value, and gives that value.
    std::optional<platform::Value> script(const std::string& body, std::string* error) {
        std::string quoted;
        platform::json::appendQuoted(quoted,
                                     "const done = arguments[arguments.length - 1]; (function wait() { "
                                     "const v = (() => { " +
                                         body +
                                         " })(); if (v !== undefined) done(v); else setTimeout(wait, 50); })();");
        return wd_->call("POST", s_ + "/execute/async", R"({"args":[],"script":)" + quoted + "}", error);
    }

    // Pointer actions on the screen's picture, at a point of the phone's screen.
    bool press(std::pair<double, double> at, int holdMilliseconds, std::string* error) {
        const std::string pause =
            holdMilliseconds > 0 ? R"({"type":"pause","duration":)" + std::to_string(holdMilliseconds) + "}," : "";
        const std::string actions =
            R"({"actions":[{"type":"pointer","id":"mouse","parameters":{"pointerType":"mouse"},"actions":[)"
            R"({"type":"pointerMove","duration":0,"origin":{"element-6066-11e4-a52e-4f735466cecf":")" +
            elementId_ + R"("},"x":)" + std::to_string(static_cast<int>(at.first - 160)) + R"(,"y":)" +
            std::to_string(static_cast<int>(at.second - 284)) + R"(},{"type":"pointerDown","button":0},)" + pause +
            R"({"type":"pointerUp","button":0}]}]})";
        return wd_->call("POST", s_ + "/actions", actions, error).has_value();
    }

    // Keys typed over the page as fast as the browser takes them: no pause between keys.
    bool typeKeys(const std::string& keys, std::string* error) {
        std::string actions = R"({"actions":[{"type":"key","id":"keyboard","actions":[)";
        for (size_t i = 0; i < keys.size(); ++i) {
            // '\b' is the keyboard's Backspace.
            const std::string k = keys[i] == '\b' ? std::string("\\uE003") : std::string(1, keys[i]);
            actions += std::string(i ? "," : "") + R"({"type":"keyDown","value":")" + k +
                       R"("},{"type":"keyUp","value":")" + k + R"("})";
        }
        actions += "]}]}";
        return wd_->call("POST", s_ + "/actions", actions, error).has_value();
    }

    std::optional<std::string> tree() {
        auto answer = simClient_->Get(("/tree?token=" + token_).c_str());
        if (!answer || answer->status != 200) return std::nullopt;
        return answer->body;
    }

    int64_t frameWidth() const { return frameWidth_; }

    void close() {
        if (wd_ && !s_.empty()) {
            std::string ignored;
            wd_->call("DELETE", s_, "", &ignored);
        }
        s_.clear();
        driver_.terminate();
        driver_.stop();
        sim_.stop();
        if (!profile_.empty()) platform::Files::remove(profile_);
        profile_.clear();
    }

private:
    static bool fail(const std::string& why, std::string* error) {
        *error = why;
        return false;
    }
    std::string profile_, token_, s_, elementId_;
    Child sim_, driver_;
    std::unique_ptr<httplib::Client> simClient_;
    std::unique_ptr<WebDriver> wd_;
    int64_t frameWidth_ = 0;
};

// The tree with the keys' own words taken out, so that what remains is what was typed.
std::string withoutKeys(std::string tree) {
    for (char k : std::string("0123456789*#"))
        for (size_t at; (at = tree.find(std::string("key=\"") + k + "\"")) != std::string::npos;) tree.erase(at, 7);
    return tree;
}

#define REQUIRE_BROWSER()                                                                                      \
    do {                                                                                                       \
        if (!haveBrowser()) {                                                                                  \
            if (underCI()) FAIL() << "chromium and chromium-driver must be installed (scripts/setup.sh)";      \
            GTEST_SKIP() << "chromium and chromium-driver are not installed (scripts/setup.sh installs them)"; \
        }                                                                                                      \
    } while (0)

TEST(Browser, ShowsFramesAndForwardsAClickAsATap) {
    REQUIRE_BROWSER();
    BrowserPage page;
    std::string error;
    ASSERT_TRUE(page.open(&error)) << error;
    EXPECT_EQ(640, page.frameWidth());

    auto tree = page.tree();
    ASSERT_TRUE(tree);
    auto key = centreOf(*tree, "key=\"9\"");
    // Where no dial pad shows yet, the click still has to arrive as a tap.
    ASSERT_TRUE(page.press(key ? *key : std::make_pair(160.0, 300.0), 0, &error)) << error;
    ASSERT_TRUE(page.script("if (document.getElementById('status').textContent === 'taps: 1') return true;", &error))
        << error;
    // The mouse held 0.8 s on "0" is a long press, which enters "+".
    auto zero = key ? centreOf(*tree, "key=\"0\"") : std::nullopt;
    if (zero) {
        ASSERT_TRUE(page.press(*zero, 800, &error)) << error;
        ASSERT_TRUE(
            page.script("if (document.getElementById('status').textContent === 'taps: 2') return true;", &error))
            << error;
    }
    auto after = page.tree();
    page.close();
    if (!key) GTEST_SKIP() << "the click arrived as a tap; the application shows no dial pad yet to type 9 on";
    ASSERT_TRUE(after);
    // The typed digit shows outside the keys themselves.
    EXPECT_NE(std::string::npos, withoutKeys(*after).find("=\"9+\"")) << *after;
}

// Keys typed quickly reach the phone once each, in the order typed, and the frame that shows
// the last of them follows it closely. The number is typed three times (deleted in between),
// and the middle of the three times bounds the time from the last key to its frame.
TEST(Browser, FastTypingReachesTheDialPadInOrder) {
    REQUIRE_BROWSER();
    BrowserPage page;
    std::string error;
    ASSERT_TRUE(page.open(&error)) << error;
    auto before = page.tree();
    ASSERT_TRUE(before);
    if (!centreOf(*before, "key=\"1\"")) GTEST_SKIP() << "the application shows no dial pad to type on";
    const std::string number = "13912345678";
    // Every key answered: the page's queue of input has run out.
    const std::string settled =
        "if (!window.__waiting) { window.__waiting = true; pending.then(() => window.__settled = true); }"
        " if (window.__settled) { window.__waiting = window.__settled = false; return true; }";
    std::vector<double> latencies;
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {
            ASSERT_TRUE(page.typeKeys(std::string(number.size(), '\b'), &error)) << error;
            ASSERT_TRUE(page.script(settled, &error)) << error;
        }
        ASSERT_TRUE(page.typeKeys(number, &error)) << error;
        ASSERT_TRUE(page.script(settled, &error)) << error;
        // The last key shows on the page in the frame asked for after it. Figures: the last key
        // typed to that frame; the time the last keys waited with nothing of theirs on the way;
        // the time that frame was asked for after both the keys were sent and the frame before
        // it came.
        auto figures = page.script(
            "const s = window.shown; if (s.frameAt) return [s.frameAt - s.lastKeyAt, s.waitMs, s.askWaitMs,"
            " JSON.stringify(s)];",
            &error);
        ASSERT_TRUE(figures) << error;
        ASSERT_EQ(4u, figures->arrayValue().size());
        const double latency = figures->arrayValue()[0].doubleValue(), waited = figures->arrayValue()[1].doubleValue(),
                     asked = figures->arrayValue()[2].doubleValue();
        std::printf("last key to its frame: %.1f ms (%s)\n", latency, figures->arrayValue()[3].stringValue().c_str());
        // In every build the page adds no delay of its own: the last keys go as soon as they are
        // typed, and their frame is asked for as soon as they and the frame before it are on
        // their way.
        EXPECT_LE(waited, 50.0) << "ms the last keys waited with nothing of theirs on the way";
        EXPECT_LE(asked, 50.0) << "ms from the keys sent and the frame before to their frame asked for";
        latencies.push_back(latency);
    }
    auto after = page.tree();
    page.close();
    ASSERT_TRUE(after);
    // The number line shows the digits in order, in the display grouping.
    EXPECT_NE(std::string::npos, withoutKeys(*after).find("=\"139-1234-5678\"")) << *after;
    std::sort(latencies.begin(), latencies.end());
    std::printf("last key to its frame, middle of three: %.1f ms\n", latencies[1]);
#if !defined(BROWSER_TEST_SANITIZED) && defined(NDEBUG)
    // An optimised build applies the keys, answers them and draws the frame within 50 ms. A
    // sanitized one spends several times that on the dial pad's search and on a frame; there
    // the figures above bound what the page itself adds.
    EXPECT_LE(latencies[1], 50.0) << "ms from the last key to the frame that shows it (middle of three)";
#endif
}

// SIGTERM at the prompt ends the application through its life cycle: a setting changed
// just before is there at the next launch.
TEST(Prompt, SigtermKeepsWhatWasSet) {
    char tmpl[] = "/tmp/phonesim-sigterm-XXXXXX";
    const std::string folder = std::string(mkdtemp(tmpl)) + "/device";
    {
        Child sim;
        ASSERT_TRUE(sim.start({PHONESIM_EXECUTABLE, "--no-web", "--manual-clock", "--device", folder}, true));
        // The prompt takes input from the first window: the dial pad's keys first, as the
        // journeys wait for them.
        ASSERT_TRUE(sim.write("expect key=\"1\"\nlongpress key=*\nexpect key=\"Q\"\ncall\n"));
        auto answered = sim.lineWith("no calls", 120);
        ASSERT_TRUE(answered) << "the prompt did not answer";
        sim.terminate();
        EXPECT_EQ(128 + SIGTERM, sim.exitStatus(60000).value_or(-1));
    }
    phonesim::Simulator again;
    phonesim::SimulatorOptions options;
    options.deviceDirectory = folder;
    std::string why;
    ASSERT_TRUE(again.start(options, &why)) << why;
    std::istringstream in("expect key=\"Q\"\nexpect-not NumberKey\n");
    std::ostringstream out;
    auto r = phonesim::CommandInterpreter(again).runScript(in, out);
    EXPECT_TRUE(r.ok) << r.error;
    again.stop();
    platform::Files::remove(folder.substr(0, folder.rfind('/')));
}

}  // namespace
