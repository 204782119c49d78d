// Every test program starts on a device folder of its own, made fresh for the process,
// unless DIALER_DEVICE_DIR names one: no test reads what another test process left
// behind, and no test writes into the person's own device folder (~/.dialer/device).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct FreshTestDevice {
    std::string dir;
    pid_t owner = 0;
    FreshTestDevice() {
        if (const char* d = std::getenv("DIALER_DEVICE_DIR"); d && *d) return;
        char pattern[] = "/tmp/dialer-test-device-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            dir = made;
            owner = getpid();
            setenv("DIALER_DEVICE_DIR", made, 1);
        }
    }
    ~FreshTestDevice() {
        // A forked child leaves the folder to the process that made it.
        if (dir.empty() || getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

FreshTestDevice freshTestDevice;

}  // namespace
