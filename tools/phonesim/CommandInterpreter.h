#pragma once
// The simulator's commands, one a line (blank lines and "#" comments do nothing); help()
// lists them with one line each. Words with blanks go in double quotes. Main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Value;
}

namespace phonesim {

class Simulator;

struct CommandResult {
    bool ok = true;
    std::string output;  // what the command prints (tree)
    std::string error;   // why it failed
    bool quit = false;   // "quit": the session ends here
    // "relaunch" when relaunches are left to the caller: the application is to end and start
    // again in a new process (first-run: as at its first launch); `line` is the script line.
    bool relaunch = false;
    bool firstRun = false;
    int line = 0;
};

class CommandInterpreter {
public:
    explicit CommandInterpreter(Simulator& simulator);

    // Every command with one line each.
    static const char* help();

    CommandResult run(const std::string& line);
    // Runs the lines in order and stops at the first failure, which is answered as
    // "line N: <command>: <reason>", or when the stop flag (if set) is raised between
    // lines. Output goes to `out`.
    CommandResult runScript(std::istream& in, std::ostream& out);

    // Device-side deliveries that the platform answers elsewhere: a URL opened by another
    // application (with its source, "" when none was given), and a push payload. The
    // defaults hand the URL to the application; push delivery fails until set.
    using URLDelivery = std::function<bool(const std::string& url, const std::string& source)>;
    using PushDelivery = std::function<bool(const platform::Value& payload, std::string* error)>;
    void setURLDelivery(URLDelivery delivery) { openURL_ = std::move(delivery); }
    void setPushDelivery(PushDelivery delivery) { push_ = std::move(delivery); }
    void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    // "relaunch" is answered with `relaunch` set instead of restarting the application in
    // this process, so that the caller can start a new process on the same phone, where only
    // what the application stored survives. Off: the simulator relaunches in place.
    void setRelaunchAsNewProcess(bool on) { relaunchAsNewProcess_ = on; }
    // The number of the first line runScript reads (its lines continue a script's).
    void setFirstLineNumber(int number) { firstLine_ = number; }

    // Presses a key as "key NAME" does (0-9 * # on the dial pad; delete and call on the dial
    // pad or the keyboard; return), without waiting for what follows. False, with the reason.
    static bool pressKey(const std::string& name, std::string* error);
    // A key typed on a computer's keyboard, as the browser names it ("Backspace", "Enter", a
    // character): into the text input that has the keyboard, else to the dial pad. False when
    // nothing takes it. Waits for nothing.
    static bool typeKey(const std::string& key);
    // Whether what typed keys set off shows: the dial pad's list answers its input (an empty
    // input asks nothing). Main thread.
    static bool keysAnswered();
    // Calls `answered` (main thread) each time the dial pad's list changes and then answers its
    // input, until the returned registration is removed from the default notification centre.
    // Main thread.
    static uint64_t whenKeysAnswered(std::function<void()> answered);

    // The words of a line: blanks separate, double quotes group (\" and \\ inside).
    // Nothing for an unclosed quote.
    static std::optional<std::vector<std::string>> split(const std::string& line);
    // Seconds of a duration text; nothing when it is not one (or negative).
    static std::optional<double> parseDuration(const std::string& text);

private:
    CommandResult abedit(const std::vector<std::string>& words);
    CommandResult call(const std::vector<std::string>& words);
    CommandResult touch(const std::vector<std::string>& words);

    Simulator& simulator_;
    URLDelivery openURL_;
    PushDelivery push_;
    const std::atomic<bool>* stop_ = nullptr;
    bool relaunchAsNewProcess_ = false;
    int firstLine_ = 1;
};

}  // namespace phonesim
