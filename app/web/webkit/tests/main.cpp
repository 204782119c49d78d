// The test program starts its own display server and the engine once, when tests run
// (listing them starts nothing), and ends both afterwards: no server and no helper
// process of the engine outlives it.
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "WebKitTestSupport.h"
#include "platform/web/webkit/XvfbDisplay.h"
#include "platform/web/webkit/WebKitGtkView.h"

extern char** environ;

namespace webkittest {

namespace {

bool ready = false;
std::string reason;

// The running child processes of this one, but the thread checker's symbolizer (started by
// the checker itself to name the frames of a report or of a suppression it matches).
std::vector<pid_t> childProcesses() {
    std::vector<pid_t> out;
    DIR* dir = opendir("/proc");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        size_t close = line.rfind(')');
        char state = 0;
        long ppid = 0;
        if (close == std::string::npos || std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2)
            continue;
        const size_t open = line.find('(');
        const std::string name = open < close ? line.substr(open + 1, close - open - 1) : "";
        if (ppid == getpid() && state != 'Z' && name.rfind("llvm-symbolizer", 0) != 0)
            out.push_back(static_cast<pid_t>(std::atol(e->d_name)));
    }
    closedir(dir);
    return out;
}

}  // namespace

bool engineReady() { return ready; }
const std::string& skipReason() { return reason; }

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        if (!display_.start(platform::Duration(30), &error)) {
            reason = "no display server: " + error;
            // The build machine installs everything (scripts/setup.sh): there it must run.
            const char* ci = std::getenv("CI");
            if (ci && *ci && geteuid() == 0) ADD_FAILURE() << reason;
            return;
        }
        setenv("DISPLAY", display_.name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("GDK_BACKEND", "x11", 1);
        // No session bus (none is started on demand either), so no accessibility bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        if (!platform::WebKitGtkView::startEngine({}, &error)) {
            reason = "the engine did not start: " + error;
            return;
        }
        ready = true;
    }
    void TearDown() override {
        platform::WebKitGtkView::stopEngine();
        for (pid_t pid : childProcesses())
            if (pid != display_.pid()) ADD_FAILURE() << "a helper process outlives the engine: " << pid;
        display_.stop();
    }

private:
    platform::XvfbDisplay display_;
};

}  // namespace

}  // namespace webkittest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new webkittest::Environment());
    return RUN_ALL_TESTS();
}
