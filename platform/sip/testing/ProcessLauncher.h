#pragma once
// Tests only: starts a helper program (sipp, turnserver) with a bounded life and ends
// it. The process is killed by its own id when the launcher goes, and it cannot
// outlive the test process.
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::testing {

class ProcessLauncher {
public:
    ProcessLauncher() = default;
    ~ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;

    // Runs argv[0] (looked up on PATH) with its output going to `logPath`, in
    // `workingDirectory` when one is given.
    [[nodiscard]] bool start(const std::vector<std::string>& argv, const std::string& logPath,
                             const std::string& workingDirectory = {});
    // Waits (real time, at most `seconds`) for the process to end; its exit status or -1.
    int waitExit(double seconds);
    // Returns once something accepts TCP connections on host:port (true), or once the
    // process has ended without that (false). Waits on the two events, not on a time.
    bool waitForTcpListener(const std::string& host, int port);
    // Returns once something answers a STUN binding request on UDP host:port (true), or
    // once the process has ended without that (false). Each try ends at once on loopback:
    // a datagram to a port nobody has bound yet is refused.
    bool waitForStunAnswer(const std::string& host, int port);
    // Returns once the process's output holds `text` (true), or once the process has ended
    // without it (false). Waits on changes of the log and on the process's end; `guard`
    // seconds only bound a process that neither writes nor ends.
    bool waitForOutput(const std::string& text, double guard = 60);
    // The same for a file the process writes: once `path` holds `text`.
    bool waitForFile(const std::string& path, const std::string& text, double guard = 60);
    // Ends the process with `signal` and waits for it (SIGKILL after 2 s); its status.
    int stop(int signal);
    void stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string logPath_;
    int status_ = -1;
};

// True when `program` is found on PATH.
bool haveProgram(const std::string& program);

// A loopback address of this process alone, 127.A.B.`last` with A.B from the process id:
// servers the tests start on fixed ports (the edge's SIP port, a relay's) then never meet
// another test program's, such as those of another build running at the same time.
std::string processLoopbackHost(int last);

// The tests' media relay: turnserver on `host`:`port` (UDP), loopback peers allowed, the
// long-term login "test-ann"/"idling" in realm example.test, relayed addresses from ports
// minPort..maxPort. Its log goes to `fileStem`.log and its pid file to `fileStem`.pid.
// Returns once it answers on its port (false when it ended first).
struct TurnServer {
    std::string host;
    int port = 0;
    int minPort = 0;
    int maxPort = 0;
};
[[nodiscard]] bool startTurnServer(ProcessLauncher& launcher, const TurnServer& turn, const std::string& fileStem);

}  // namespace platform::testing
