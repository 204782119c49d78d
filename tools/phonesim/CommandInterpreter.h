#pragma once
// The simulator's commands, one a line (blank lines and "#" comments do nothing); help()
// lists them with one line each. Words with blanks go in double quotes. Main thread.
#include <atomic>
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
};

}  // namespace phonesim
