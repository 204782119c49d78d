#pragma once
// The simulator's commands, one a line (blank lines and "#" comments do nothing):
//   tap X Y | longpress X Y | swipe X1 Y1 X2 Y2      screen points
//   type TEXT | key NAME                             NAME: a dial-pad key 0-9 * #, delete, return
//   open URL [SOURCE] | push JSON                    from outside the application
//   background | foreground
//   carrier MCC MNC NAME | carrier none | network none|wifi|2g|3g|4g|lte
//   abedit add NAME NUMBER | abedit rename NAME NEWNAME | abedit delete NAME
//   advance DURATION                                 "2", "1.5s", "300ms", "5m", "1h", "7d"
//   screenshot FILE | tree | expect TEXT
// Words with blanks go in double quotes. Main thread.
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
};

class CommandInterpreter {
public:
    explicit CommandInterpreter(Simulator& simulator);

    CommandResult run(const std::string& line);
    // Runs the lines in order and stops at the first failure, which is answered as
    // "line N: <command>: <reason>". Output goes to `out`.
    CommandResult runScript(std::istream& in, std::ostream& out);

    // Device-side deliveries that the platform answers elsewhere: a URL opened by another
    // application (with its source, "" when none was given), and a push payload. The
    // defaults hand the URL to the application; push delivery fails until set.
    using URLDelivery = std::function<bool(const std::string& url, const std::string& source)>;
    using PushDelivery = std::function<bool(const platform::Value& payload, std::string* error)>;
    void setURLDelivery(URLDelivery delivery) { openURL_ = std::move(delivery); }
    void setPushDelivery(PushDelivery delivery) { push_ = std::move(delivery); }

    // The words of a line: blanks separate, double quotes group (\" and \\ inside).
    // Nothing for an unclosed quote.
    static std::optional<std::vector<std::string>> split(const std::string& line);
    // Seconds of a duration text; nothing when it is not one (or negative).
    static std::optional<double> parseDuration(const std::string& text);

private:
    CommandResult abedit(const std::vector<std::string>& words);

    Simulator& simulator_;
    URLDelivery openURL_;
    PushDelivery push_;
};

}  // namespace phonesim
