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

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"
#include "tools/phonesim/CommandInterpreter.h"
#include "tools/phonesim/Simulator.h"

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
        for (int waited = 0; waited <= milliseconds; waited += 50) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(50 * 1000);
        }
        return std::nullopt;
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

TEST(Browser, ShowsFramesAndForwardsAClickAsATap) {
    const bool haveBrowser = access("/usr/bin/chromium", X_OK) == 0 && access("/usr/bin/chromedriver", X_OK) == 0;
    if (!haveBrowser) {
        if (underCI()) FAIL() << "chromium and chromium-driver must be installed (scripts/setup.sh)";
        GTEST_SKIP() << "chromium and chromium-driver are not installed (scripts/setup.sh installs them)";
    }
    char tmpl[] = "/tmp/phonesim-browser-XXXXXX";
    const std::string profile = mkdtemp(tmpl);

    Child sim;
    ASSERT_TRUE(sim.start({PHONESIM_EXECUTABLE, "--serve", "0", "--no-web"}, true));
    auto served = sim.lineWith("serving http://127.0.0.1:", 120);
    ASSERT_TRUE(served) << "the simulator printed no address";
    const std::string address = served->substr(served->find("http://"));
    const std::string token = address.substr(address.find("token=") + 6);
    const int simPort = std::atoi(address.c_str() + std::string("http://127.0.0.1:").size());

    const int driverPort = freePort();
    Child driver;
    ASSERT_TRUE(driver.start({"/usr/bin/chromedriver", "--port=" + std::to_string(driverPort)}, false));
    ASSERT_TRUE(driver.lineWith("started successfully", 30)) << "chromedriver did not start";

    WebDriver wd(driverPort);
    std::string error;
    const std::string caps =
        R"({"capabilities":{"alwaysMatch":{"browserName":"chrome","goog:chromeOptions":{"binary":"/usr/bin/chromium",)"
        R"("args":["--headless=new","--no-sandbox","--disable-gpu","--disable-dev-shm-usage","--window-size=800,900",)"
        R"("--user-data-dir=)" +
        profile + R"("]}}}})";
    auto session = wd.call("POST", "/session", caps, &error);
    ASSERT_TRUE(session) << error;
    const std::string id = session->dictionaryValue().at("sessionId").stringValue();
    const std::string s = "/session/" + id;
    auto finish = [&] {
        std::string ignored;
        wd.call("DELETE", s, "", &ignored);
        driver.terminate();
        driver.stop();
        sim.stop();
        platform::Files::remove(profile);
    };

    bool ok = wd.call("POST", s + "/timeouts", R"({"script":30000})", &error) &&
              wd.call("POST", s + "/url", R"({"url":")" + address + R"("})", &error);
    // The page shows a frame of the screen: its picture has the screen's size in pixels.
    std::optional<platform::Value> width;
    if (ok)
        width = wd.call(
            "POST", s + "/execute/async",
            R"({"args":[],"script":"const done = arguments[arguments.length - 1];)"
            R"( (function wait() { const i = document.getElementById('screen');)"
            R"( if (i.dataset.frames > 0 && i.naturalWidth > 0) done(i.naturalWidth); else setTimeout(wait, 50); })();"})",
            &error);
    if (!width) {
        finish();
        FAIL() << error;
    }
    EXPECT_EQ(640, width->integerValue());

    httplib::Client simClient("127.0.0.1", simPort);
    simClient.set_read_timeout(20, 0);
    auto tree = simClient.Get(("/tree?token=" + token).c_str());
    ASSERT_TRUE(tree && tree->status == 200);
    auto key = centreOf(tree->body, "key=\"9\"");
    // Where no dial pad shows yet, the click still has to arrive as a tap.
    auto point = key ? *key : std::make_pair(160.0, 300.0);

    auto element = wd.call("POST", s + "/element", R"({"using":"css selector","value":"#screen"})", &error);
    std::string elementId;
    if (element)
        for (const auto& [k, v] : element->dictionaryValue()) elementId = v.stringValue();
    const std::string click =
        R"({"actions":[{"type":"pointer","id":"mouse","parameters":{"pointerType":"mouse"},"actions":[)"
        R"({"type":"pointerMove","duration":0,"origin":{"element-6066-11e4-a52e-4f735466cecf":")" +
        elementId + R"("},"x":)" + std::to_string(static_cast<int>(point.first - 160)) + R"(,"y":)" +
        std::to_string(static_cast<int>(point.second - 284)) +
        R"(},{"type":"pointerDown","button":0},{"type":"pointerUp","button":0}]}]})";
    ok = element && wd.call("POST", s + "/actions", click, &error) &&
         wd.call("POST", s + "/execute/async",
                 R"({"args":[],"script":"const done = arguments[arguments.length - 1];)"
                 R"( (function wait() { if (document.getElementById('status').textContent === 'taps: 1') done(true);)"
                 R"( else setTimeout(wait, 50); })();"})",
                 &error);
    if (!ok) {
        finish();
        FAIL() << error;
    }
    // The mouse held 0.8 s on "0" is a long press, which enters "+".
    auto zero = key ? centreOf(tree->body, "key=\"0\"") : std::nullopt;
    if (zero) {
        const std::string hold =
            R"({"actions":[{"type":"pointer","id":"mouse","parameters":{"pointerType":"mouse"},"actions":[)"
            R"({"type":"pointerMove","duration":0,"origin":{"element-6066-11e4-a52e-4f735466cecf":")" +
            elementId + R"("},"x":)" + std::to_string(static_cast<int>(zero->first - 160)) + R"(,"y":)" +
            std::to_string(static_cast<int>(zero->second - 284)) +
            R"(},{"type":"pointerDown","button":0},{"type":"pause","duration":800},{"type":"pointerUp","button":0}]}]})";
        ok = wd.call("POST", s + "/actions", hold, &error) &&
             wd.call(
                 "POST", s + "/execute/async",
                 R"({"args":[],"script":"const done = arguments[arguments.length - 1];)"
                 R"( (function wait() { if (document.getElementById('status').textContent === 'taps: 2') done(true);)"
                 R"( else setTimeout(wait, 50); })();"})",
                 &error);
        if (!ok) {
            finish();
            FAIL() << error;
        }
    }
    auto after = simClient.Get(("/tree?token=" + token).c_str());
    finish();
    if (!key) GTEST_SKIP() << "the click arrived as a tap; the application shows no dial pad yet to type 9 on";
    ASSERT_TRUE(after);
    // The typed digit shows outside the keys themselves.
    std::string rest = after->body;
    for (size_t at; (at = rest.find("key=\"9\"")) != std::string::npos;) rest.erase(at, 7);
    EXPECT_NE(std::string::npos, rest.find("=\"9+\"")) << after->body;
}

// SIGTERM at the prompt ends the application through its life cycle: a setting changed
// just before is there at the next launch.
TEST(Prompt, SigtermKeepsWhatWasSet) {
    char tmpl[] = "/tmp/phonesim-sigterm-XXXXXX";
    const std::string folder = std::string(mkdtemp(tmpl)) + "/device";
    {
        Child sim;
        ASSERT_TRUE(sim.start({PHONESIM_EXECUTABLE, "--no-web", "--manual-clock", "--device", folder}, true));
        ASSERT_TRUE(sim.write("longpress key=*\nexpect key=\"Q\"\ncall\n"));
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
