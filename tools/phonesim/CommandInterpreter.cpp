/*
 * Turns lines of text into actions on a simulated phone and into checks of what it shows. A line
 * is split into words, run chooses a branch by the first word, and the branch drives the platform
 * directly or through touch, call, abedit or pressKey. A branch that does not return early reaches
 * a last settle, so the next line meets a phone at rest; the checks also settle before they look.
 * Refusals travel back as results with a reason, and runScript stops at the first one and adds its
 * line number. typeKey and its two companions serve live typing, which does not wait for answers.
 */
#include "tools/phonesim/CommandInterpreter.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/voip/ZuviMembersManager.h"
#include "app/net/CalderSetting.h"
#include "calder/Request.h"
#include "app/calling/CallCommercialManager.h"
#include "app/calling/CommercialFrame.h"
#include "app/dialer/DialerNotifications.h"
#include "app/dialer/PhonePadModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/gesture/GestureModel.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/AppContext.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/web/ui/YellowPageWebViewController.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/MessageComposers.h"
#include "platform/media/Camera.h"
#include "platform/foundation/Value.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/AdResponder.h"
#include "platform/telephony/CallCenter.h"
#include "platform/telephony/Telephony.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LocalNotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteNotifications.h"
#include "platform/ui/Renderer.h"
#include "tools/phonesim/FarEnd.h"
#include "tools/phonesim/Simulator.h"
#include "tools/screenreview/ScreenReview.h"

namespace phonesim {

namespace ab = platform::ab;

namespace {

// How long a typed key's finger stays down, as the injector's taps.
constexpr double kTapHoldSeconds = 0.05;

// The braces fill the result in field order: not ok, no output, then the reason. A failed command
// therefore has nothing to print besides its error.
CommandResult failure(std::string why) { return {false, "", std::move(why)}; }

// A picture file named by a script: as given, else below the source tree (the parent of the
// resources folder).
std::string pictureFile(const std::string& name) {
    // An empty name, an absolute path and a name that exists from the current folder are handed
    // back untouched, so a local file wins over one in the source tree.
    if (name.empty() || name[0] == '/' || platform::Files::exists(name)) return name;
    const std::string resources = platform::Device::resourcesDirectory();
    // Cutting at the last slash gives the parent folder: with resources in "/src/resources", the
    // name "pics/a.png" is looked for below "/src". Without a slash there is no parent to use and
    // the name stays as given.
    const size_t slash = resources.find_last_of('/');
    return slash == std::string::npos ? name : platform::Files::join(resources.substr(0, slash), name);
}

// The page-command handler of the web page on top, if that page has one.
FennickWebHandler* topPageHandler() {
    // There may be no navigation controller or no page yet; both end in a null result, which
    // callers must check. The bare pointer does not keep the page alive, so use it before anything
    // can change the page on top.
    auto navigation = AppContext::get().navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    if (auto page = std::dynamic_pointer_cast<HandlerWebViewController>(top)) return page->webHandler();
    if (auto page = std::dynamic_pointer_cast<YellowPageWebViewController>(top)) return page->webviewHandler();
    return nullptr;
}

// The application that opens a URL when the command names none: the phone's browser.
constexpr const char* kDefaultSource = "phonesim.browser";

// The text is only printed, while the commands themselves are the branches of run. A command that
// is added or changed needs its edit in both places.
const char* kHelp =
    "tap X Y | tap TARGET [INDEX]       a tap at screen points, or on a view: text=TEXT or key=K (INDEX from\n"
    "                                   the front-most) or a class name (INDEX from the top of the screen)\n"
    "longpress X Y | longpress TARGET [INDEX] [SECONDS]   a finger held (1 s by default)\n"
    "swipe X1 Y1 X2 Y2                  a drag between screen points\n"
    "draw X1 Y1 X2 Y2 [X3 Y3 ...]       one finger drawn through the screen points (ten moves a leg)\n"
    "pinch X Y SCALE                    two fingers about the screen point spread (SCALE > 1) or close\n"
    "                                   (< 1) until they are SCALE times as far apart (0.1 to 10)\n"
    "gestures on|off                    the gesture-dialling switch (as the gesture settings set it)\n"
    "type TEXT                          types into the text input that has the keyboard\n"
    "key NAME                           0-9 * # on the dial pad; delete and call (dial pad or keyboard); return\n"
    "open URL [SOURCE]                  a link opened by another application (the browser by default)\n"
    "push JSON                          a push notification, opened at once when the application is away\n"
    "page [NAME]                        opens a page the application knows by name; without NAME lists them\n"
    "call                               the phone's live calls\n"
    "call connect | call end            the newest call connects (answered) | ends (hung up or declined)\n"
    "call incoming NUMBER | call miss   a call rings | the ringing call ends unanswered\n"
    "background | foreground            the person leaves the application | comes back\n"
    "notification TEXT                  the person opens the notice shown while away whose text holds TEXT\n"
    "carrier MCC MNC NAME | carrier none   the SIM card\n"
    "network none|wifi|2g|3g|4g|lte     the data network\n"
    "setting KEY on|off                 a yes/no user default (ZUVI_USER_HAS_LOGIN, IS_VOIP_ON...)\n"
    "adserver BRAND TITLE DESC          an advertisement server on the loopback that answers every\n"
    "                                   call's request with that entry\n"
    "camera FILE                        the back camera sees the picture (PNG or JPEG; a relative name is\n"
    "                                   looked up here, then in the source tree)\n"
    "sms | sms fail on|off              the text messages sent from the phone's composer (\"TO: TEXT\" a line) |\n"
    "                                   whether sending fails\n"
    "expect-sent TEXT | expect-sent-not TEXT   a sent text message (its line as \"sms\" lists it) holds\n"
    "                                   TEXT | none does\n"
    "osversion VERSION                  the system version the phone reports (7.1, 8.4...)\n"
    "webcall NAME [DATA]                the web page on top calls its native command NAME with DATA (JSON;\n"
    "                                   text when it does not parse)\n"
    "login                              the phone's account is registered and logged in (no server asked)\n"
    "farend                             the free-call service's edge and a person there, on the loopback: the\n"
    "                                   phone is pointed at the edge, the person answers every free call, and\n"
    "                                   the phone's microphone hears its person talk\n"
    "expect-farend-heard                the person at the far end heard the phone's voice, through relay\n"
    "                                   allocations made with the service's login\n"
    "productuser NUMBER                 the service says the number belongs to a product user (a new one)\n"
    "abedit add NAME NUMBER | abedit rename NAME NEWNAME | abedit delete NAME   another application edits the book\n"
    "advance DURATION                   the clock moves on: 2, 1.5s, 300ms, 5m, 1h, 7d\n"
    "screenshot FILE                    the screen as PNG\n"
    "tree                               the view tree as text\n"
    "expect TEXT | expect-not TEXT      the view tree of what shows (no hidden views) holds TEXT | does not\n"
    "expect-color X Y RRGGBB            the screen shows about that colour at the point (each channel within 40)\n"
    "expect-row CLASS N TEXT            the Nth showing view of CLASS from the top (0 first) holds TEXT\n"
    "                                   (expect and expect-row also fail on a raw text key or, on a Chinese\n"
    "                                   screen, Latin words outside the reviewed list)\n"
    "relaunch [first-run]               the application ends (as on quit) and the simulator starts again as\n"
    "                                   a new process on the same phone (only what was stored survives);\n"
    "                                   first-run: as freshly installed, with the first-launch guide\n"
    "help | quit                        this list | ends the application and the simulator\n";

// Accepts a text only when the whole of it is one finite number: "12" and "-1.5" pass, while "",
// "12x", "inf" and "nan" give nothing. Ranges are left to the callers, so a negative number gets
// through here.
std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would otherwise refuse a good number.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The text after the command word: one quoted word loses its quotes, anything else is
// taken as written.
std::string restOfLine(const std::string& line, const std::string& command) {
    // Works on the raw line instead of the split words, because splitting loses the quotes and the
    // exact blanks between words.
    size_t start = line.find(command);
    std::string rest = start == std::string::npos ? "" : line.substr(start + command.size());
    size_t b = rest.find_first_not_of(" \t");
    // A carriage return is trimmed only at the end, so scripts with Windows line ends compare and
    // type the same text as others.
    size_t e = rest.find_last_not_of(" \t\r");
    rest = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
    // Quotes come off only when they enclose the whole rest: "Call back" in quotes becomes Call
    // back, but "a" b keeps its quotes because it splits into two words. An unclosed quote is
    // likewise left as written.
    if (rest.size() >= 2 && rest.front() == '"') {
        auto words = CommandInterpreter::split(rest);
        if (words && words->size() == 1) return words->front();
    }
    return rest;
}

// The view tree without hidden views and what they hold: what the screen can show.
std::string shownTree() {
    // The tree is text with one view a line, and the indent tells the nesting. A hidden view is
    // dropped together with the deeper lines below it.
    const std::string tree = platform::EventInjector::viewTree();
    std::string out;
    // Holds the indent of the hidden view being skipped; npos means that nothing is being skipped.
    size_t hiddenDepth = std::string::npos;
    size_t start = 0;
    while (start < tree.size()) {
        size_t end = tree.find('\n', start);
        if (end == std::string::npos) end = tree.size();
        const std::string line = tree.substr(start, end - start);
        start = end + 1;
        const size_t depth = line.find_first_not_of(' ');
        if (hiddenDepth != std::string::npos) {
            // With a hidden view at indent 4, lines at 6 or 8 are skipped. The next line at 4 or
            // less is outside it, ends the skipping and then goes through the hidden test itself,
            // since two hidden views can follow each other.
            if (depth > hiddenDepth) continue;
            hiddenDepth = std::string::npos;
        }
        // The mark must end the line or be followed by a blank, so that a half-transparent view
        // with alpha=0.5 is not taken for an invisible one.
        if (line.ends_with(" hidden") || line.ends_with(" alpha=0") || line.find(" alpha=0 ") != std::string::npos) {
            hiddenDepth = depth;
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// What a person should never read on the screen checked as it shows: a raw text key, or
// Latin words outside the reviewed list on a Chinese screen. Empty when none shows.
std::string wrongTexts() {
    // The result doubles as the failure message: callers test it for empty and otherwise return it
    // unchanged, with one finding on each further line.
    const auto findings = screenreview::ScreenReview::reviewTexts();
    if (findings.empty()) return {};
    std::string out = "the screen shows what a person should not read:";
    for (const auto& f : findings) out += "\n  " + f.text();
    return out;
}

// Whether the person goes by that name: the composite name, family name then given name
// (Chinese order), or given name then family name.
bool hasName(const ab::Person& person, const std::string& name) {
    // A missing name reads as empty, so the comparisons below need no special case. Given name
    // "Ann" and family name "Lee" answer to "LeeAnn", "Ann Lee" and "Lee Ann", besides whatever
    // the composite name is.
    const std::string first = person.text(ab::kPersonFirstNameProperty).value_or("");
    const std::string last = person.text(ab::kPersonLastNameProperty).value_or("");
    if (person.compositeName().value_or("") == name) return true;
    return last + first == name || first + " " + last == name || last + " " + first == name ||
           (last.empty() && first == name) || (first.empty() && last == name);
}

// A new name on a person: "Given Family" with a blank; otherwise the whole name as the
// family name's first character and the rest (a Chinese name) or all given name.
void setName(ab::Person& person, const std::string& name) {
    // Only the first blank divides the name: "Ann Mary Lee" becomes the given name "Ann" and the
    // family name "Mary Lee". An accented Latin initial such as É starts with byte 0xC3, below the
    // 0xE0 limit, so "Émile" stays a given name.
    size_t blank = name.find(' ');
    std::string first = name, last;
    if (blank != std::string::npos) {
        first = name.substr(0, blank);
        last = name.substr(blank + 1);
    } else if (!name.empty() && static_cast<unsigned char>(name[0]) >= 0xE0) {
        // The first character of a name in Chinese is the family name (UTF-8: 3 bytes).
        last = name.substr(0, 3);
        first = name.substr(3);
    }
    // Both properties are written even when one is empty; otherwise renaming "Ann Lee" to "Ann"
    // would leave the old family name behind.
    person.setText(ab::kPersonFirstNameProperty, first);
    person.setText(ab::kPersonLastNameProperty, last);
}

// The text messages sent from the composer, a line each: the recipients, then the text.
std::string sentMessages() {
    std::string out;
    // The listing serves both the sms command and the expect-sent checks, so a change of its
    // format also changes what scripts can match.
    for (const auto& message : platform::MessageComposer::sentMessages()) {
        std::string to;
        for (const auto& r : message.recipients) to += (to.empty() ? "" : ", ") + r;
        std::string body = message.body;
        // A line break in a message becomes the two characters \n, which keeps the message on one
        // line. The search goes on at + 2, just behind the replacement.
        for (size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 2))
            body.replace(at, 1, "\\n");
        out += to + ": " + body + "\n";
    }
    return out;
}

}  // namespace

const char* CommandInterpreter::help() { return kHelp; }

// Installs the default actions behind the open and push commands. run reaches them only through
// these two function members, so both must hold a callable before the first line is run.
CommandInterpreter::CommandInterpreter(Simulator& simulator) : simulator_(simulator) {
    // run passes an empty source when the command names none, and the browser's name is put in its
    // place here.
    openURL_ = [](const std::string& url, const std::string& source) {
        return platform::RemoteNotifications::openURLFromApplication(url, source.empty() ? kDefaultSource : source);
    };
    // A push while the application is in the background is opened by the user at once.
    push_ = [](const platform::Value& payload, std::string*) {
        // A false answer from the delivery means that the push is still pending, and opening it
        // stands for the person's tap on it.
        if (!platform::RemoteNotifications::deliverRemoteNotification(payload))
            platform::RemoteNotifications::openPendingPush();
        return true;
    };
}

// A quote has a meaning only at the start of a word. "text=Hi there" inside quotes is one word,
// but text="Hi there" gives the two words text="Hi and there" with the quote marks kept. A pair of
// quotes with nothing between them gives an empty word, and an unclosed quote gives nothing for
// the whole line.
std::optional<std::vector<std::string>> CommandInterpreter::split(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i == line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        // A closing quote ends the word even without a blank after it, so "ab"cd yields ab and cd.
        words.push_back(std::move(word));
    }
    return words;
}

// Gives seconds: "300ms" is 300 * 0.001 = 0.3, "5m" is 300 and "7d" is 604800. A plain number
// counts as seconds; a negative one or a bare unit such as "s" gives nothing.
std::optional<double> CommandInterpreter::parseDuration(const std::string& text) {
    static const std::pair<const char*, double> kUnits[] = {{"ms", 0.001}, {"s", 1},    {"min", 60},
                                                            {"m", 60},     {"h", 3600}, {"d", 86400}};
    // The first suffix that fits decides, so "ms" has to come before "s": otherwise "300ms" would
    // be read as the number "300m" and refused.
    for (const auto& [suffix, factor] : kUnits) {
        std::string s = suffix;
        if (text.size() > s.size() && text.ends_with(s)) {
            auto v = number(text.substr(0, text.size() - s.size()));
            if (v && *v >= 0) return *v * factor;
            return std::nullopt;
        }
    }
    auto v = number(text);
    if (v && *v >= 0) return v;
    return std::nullopt;
}

// Runs one line and reports the outcome. Blank lines and lines whose first word starts with #
// return at once, without settling the phone.
CommandResult CommandInterpreter::run(const std::string& line) {
    auto parsed = split(line);
    if (!parsed) return failure("unclosed quote");
    const auto& w = *parsed;
    if (w.empty() || w[0].starts_with("#")) return {};
    const std::string& cmd = w[0];
    // Counts the words after the command, so args(2) asks for a list of exactly three words.
    auto args = [&](size_t n) { return w.size() == n + 1; };
    // Reads the words as numbers without checking that they exist, so callers compare the word
    // count first. One bad number voids the whole list, which lets a branch answer a wrong count
    // and a wrong number with the same usage text.
    auto points = [&](size_t from, size_t count) -> std::optional<std::vector<double>> {
        std::vector<double> out;
        for (size_t i = from; i < from + count; ++i) {
            auto v = number(w[i]);
            if (!v) return std::nullopt;
            out.push_back(*v);
        }
        return out;
    };
    CommandResult result;

    if (cmd == "help") {
        result.output = kHelp;
    } else if (cmd == "quit" || cmd == "exit") {
        // Returns before the last settle: the caller only needs the flag, and the ending itself
        // happens outside this function.
        result.quit = true;
        return result;
    } else if (cmd == "tap" || cmd == "longpress") {
        result = touch(w);
        if (!result.ok) return result;
    } else if (cmd == "swipe") {
        auto p = args(4) ? points(1, 4) : std::nullopt;
        if (!p) return failure("usage: swipe X1 Y1 X2 Y2");
        platform::EventInjector::pan({(*p)[0], (*p)[1]}, {(*p)[2], (*p)[3]}, 0.15, 5);
    } else if (cmd == "draw") {
        // w holds at least the command here, so the subtraction cannot wrap. Two points need four
        // numbers, and an odd count would leave a point without its Y.
        const size_t n = w.size() - 1;
        auto p = n >= 4 && n % 2 == 0 ? points(1, n) : std::nullopt;
        if (!p) return failure("usage: draw X1 Y1 X2 Y2 [X3 Y3 ...]");
        const int id = platform::EventInjector::touchDown({(*p)[0], (*p)[1]});
        // Each pair after the first ends one leg that starts where the last one stopped: six
        // numbers make two legs and twenty moves. The finger stays down between legs, so the
        // application sees a single stroke.
        for (size_t i = 2; i + 1 < p->size(); i += 2) {
            const double x0 = (*p)[i - 2], y0 = (*p)[i - 1], x1 = (*p)[i], y1 = (*p)[i + 1];
            for (int step = 1; step <= 10; ++step)
                platform::EventInjector::touchMove(id, {x0 + (x1 - x0) * step / 10, y0 + (y1 - y0) * step / 10});
        }
        platform::EventInjector::touchUp(id);
    } else if (cmd == "pinch") {
        auto p = args(3) ? points(1, 3) : std::nullopt;
        if (!p || (*p)[2] < 0.1 || (*p)[2] > 10) return failure("usage: pinch X Y SCALE (SCALE from 0.1 to 10)");
        // Two fingers 40 points either side of the point move apart or together in ten steps
        // and are lifted together.
        const double x = (*p)[0], y = (*p)[1], from = 40, to = 40 * (*p)[2];
        const int left = platform::EventInjector::touchDown({x - from, y});
        const int right = platform::EventInjector::touchDown({x + from, y});
        for (int step = 1; step <= 10; ++step) {
            const double half = from + (to - from) * step / 10;
            // The clock moves before the two fingers do, so both moves of a step carry the same
            // time and successive steps are 0.02 s apart.
            platform::EventInjector::advanceClock(0.02);
            platform::EventInjector::touchMove(left, {x - half, y});
            platform::EventInjector::touchMove(right, {x + half, y});
        }
        platform::EventInjector::touchesUp({left, right});
    } else if (cmd == "gestures") {
        if (!args(1) || (w[1] != "on" && w[1] != "off")) return failure("usage: gestures on|off");
        GestureModel::getShareInstance()->setIsOpenSwitchGesture(w[1] == "on");
    } else if (cmd == "type") {
        // Taken from the raw line so that several blanks inside the text are typed as they stand;
        // the split words would have lost them.
        std::string text = restOfLine(line, cmd);
        if (text.empty()) return failure("usage: type TEXT");
        if (!platform::EventInjector::typeText(text)) return failure("no text input has the keyboard");
    } else if (cmd == "key") {
        if (!args(1)) return failure("usage: key NAME");
        std::string why;
        if (!pressKey(w[1], &why)) return failure(why);
    } else if (cmd == "open") {
        if (w.size() != 2 && w.size() != 3) return failure("usage: open URL [SOURCE]");
        bool handled = openURL_(w[1], w.size() == 3 ? w[2] : "");
        // A link that the application declines is reported as output and not as a failure, so a
        // script goes on after it.
        result.output = handled ? "handled\n" : "not handled\n";
    } else if (cmd == "push") {
        std::string text = restOfLine(line, cmd);
        std::string why;
        // The JSON is read from the raw line because splitting would strip quotes from any word
        // that begins with one. Valid JSON that is no object, such as a list, is refused too.
        auto payload = platform::Json::parse(text, &why);
        if (!payload || !payload->isDictionary())
            return failure("the payload is not a JSON object" + (why.empty() ? "" : ": " + why));
        if (!push_(*payload, &why)) return failure(why);
    } else if (cmd == "background" || cmd == "foreground") {
        if (!args(0)) return failure("usage: " + cmd);
        // Only the Background state counts as away. Repeating a command in the state it asks for
        // changes nothing, so the lifecycle steps are not run twice.
        auto state = platform::Application::sharedApplication().applicationState();
        bool inBackground = state == platform::ApplicationState::Background;
        if (cmd == "background" && !inBackground) platform::ApplicationLifecycle::enterBackground();
        if (cmd == "foreground" && inBackground) platform::ApplicationLifecycle::enterForeground();
    } else if (cmd == "notification") {
        if (!args(1)) return failure("usage: notification TEXT");
        // The position found in this list is what open receives below, so nothing that could
        // change the delivered notices may come between. The first notice that holds the text
        // wins.
        const auto shown = platform::LocalNotificationCenter::delivered();
        size_t index = 0;
        while (index < shown.size() && shown[index].alertBody.find(w[1]) == std::string::npos) ++index;
        // Running off the end covers both an empty list and a list without a match; the message
        // tells them apart by listing the texts that are shown.
        if (index == shown.size()) {
            std::string bodies;
            for (const auto& n : shown) bodies += " \"" + n.alertBody + "\"";
            return failure("no notice shown holds \"" + w[1] + "\"" +
                           (bodies.empty() ? " (none shown)" : ":" + bodies));
        }
        platform::LocalNotificationCenter::open(index);
    } else if (cmd == "carrier") {
        if (args(1) && w[1] == "none") {
            platform::Telephony::setCarrier(std::nullopt);
        } else {
            if (w.size() < 4) return failure("usage: carrier MCC MNC NAME | carrier none");
            platform::Carrier c;
            c.mobileCountryCode = w[1];
            c.mobileNetworkCode = w[2];
            std::string name = w[3];
            // A name of several words needs no quotes: the rest of the words are joined with
            // single blanks. The country code is filled in only for 460, the mobile country code
            // of China.
            for (size_t i = 4; i < w.size(); ++i) name += " " + w[i];
            c.carrierName = name;
            if (w[1] == "460") c.isoCountryCode = "cn";
            platform::Telephony::setCarrier(c);
        }
    } else if (cmd == "network") {
        if (!args(1)) return failure("usage: network none|wifi|2g|3g|4g|lte");
        const std::string& kind = w[1];
        // An unknown kind returns from the last branch before inject is reached, so a typing error
        // leaves the current network as it was.
        platform::NetworkState state;
        if (kind == "none")
            state = platform::NetworkState::none();
        else if (kind == "wifi")
            state = platform::NetworkState::wifi();
        else if (kind == "2g")
            state = platform::NetworkState::mobile(platform::DataNetwork2G);
        else if (kind == "3g")
            state = platform::NetworkState::mobile(platform::DataNetwork3G);
        else if (kind == "4g")
            state = platform::NetworkState::mobile(platform::DataNetwork4G);
        else if (kind == "lte")
            state = platform::NetworkState::mobile(platform::DataNetworkLTE);
        else
            return failure("unknown network \"" + kind + "\" (none, wifi, 2g, 3g, 4g, lte)");
        platform::ReachabilitySource::inject(state);
    } else if (cmd == "setting") {
        if (!args(2) || (w[2] != "on" && w[2] != "off")) return failure("usage: setting KEY on|off");
        // The key is passed on as typed, with no check here against the known settings, so a
        // misspelt key is not reported.
        UserDefaultsManager::setBoolValueForKey(w[2] == "on", w[1]);
    } else if (cmd == "adserver") {
        if (!args(3)) return failure("usage: adserver BRAND TITLE DESC");
        // The reply is built and framed once, and the server's answer function keeps its own copy
        // of the frame. It can therefore go on answering after this command has returned.
        commercial::udp_response_t reply;
        auto* entry = reply.add_data();
        entry->set_sid("phonesim");
        entry->set_brand(w[1]);
        entry->set_title(w[2]);
        entry->set_desc(w[3]);
        const std::string frame = commercial::frameMessage(reply).value_or("");
        // Static, because the server has to outlive the command and serve later calls. A further
        // adserver command builds the new server first and then drops the old one.
        static std::unique_ptr<platform::testing::AdResponder> server;
        server = std::make_unique<platform::testing::AdResponder>(
            std::vector<std::string>{"127.0.0.7"},
            [frame](const std::string&, const std::string&) { return platform::testing::AdResponder::Answer{frame}; });
        if (!server->ok()) return failure("the advertisement server could not start");
        // The port is known only once the server runs, so the address entry is stored after the ok
        // check. The call manager is reset last, when the new entry is already in place.
        UserDefaultsManager::setObjectForKey(platform::Value(platform::Value::Dictionary{
                                                 {"127.0.0.7", platform::Value(static_cast<int64_t>(server->port()))}}),
                                             "CALL_AD_UDP_ADDRESSES");
        CallCommercialManager::resetForTesting();
    } else if (cmd == "camera") {
        if (!args(1)) return failure("usage: camera FILE");
        auto image = platform::Image::imageWithContentsOfFile(pictureFile(w[1]));
        if (!image) return failure("no picture in \"" + w[1] + "\"");
        platform::CameraFrame frame{image->pixelWidth(), image->pixelHeight(), {}};
        // The width is widened before the multiplication, so a large picture cannot overflow an
        // int. Pixels are added row by row, which puts pixel (x, y) at y * width + x.
        frame.argb.reserve(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) frame.argb.push_back(image->pixelAt(x, y));
        platform::CaptureDevice::injectFrame(std::move(frame));
    } else if (cmd == "sms") {
        if (args(2) && w[1] == "fail" && (w[2] == "on" || w[2] == "off")) {
            platform::MessageComposer::setSendingFails(w[2] == "on");
        } else if (args(0)) {
            result.output = sentMessages();
            if (result.output.empty()) result.output = "no messages sent\n";
        } else {
            return failure("usage: sms | sms fail on|off");
        }
    } else if (cmd == "expect-sent" || cmd == "expect-sent-not") {
        std::string text = restOfLine(line, cmd);
        if (text.empty()) return failure("usage: " + cmd + " TEXT");
        // Settling first lets a message that is still on its way reach the list, which matters for
        // both the positive and the negative check.
        simulator_.settle();
        const std::string sent = sentMessages();
        // The search covers the whole listing line, so a text like "555: hello" checks the
        // recipient and the body together.
        const bool found = sent.find(text) != std::string::npos;
        if (cmd == "expect-sent" && !found)
            return failure("no sent message holds \"" + text + "\"" + (sent.empty() ? "" : ":\n" + sent));
        if (cmd == "expect-sent-not" && found) return failure("a sent message holds \"" + text + "\":\n" + sent);
    } else if (cmd == "osversion") {
        if (!args(1)) return failure("usage: osversion VERSION");
        platform::Device::setSystemVersion(w[1]);
    } else if (cmd == "webcall") {
        if (!args(1) && !args(2)) return failure("usage: webcall NAME [DATA]");
        // Looked up anew for this command, since the page on top may have changed since the last
        // one.
        FennickWebHandler* handler = topPageHandler();
        if (!handler) return failure("the page on top has no page commands");
        platform::Value::Dictionary message{{"handlerName", platform::Value(w[1])},
                                            {"callbackId", platform::Value("phonesim")}};
        // DATA is a single word, so JSON with blanks must be quoted as a whole with its inner
        // quotes escaped. 5 arrives as a number, while hello does not parse and arrives as text.
        if (args(2)) message["data"] = platform::Json::parse(w[2]).value_or(platform::Value(w[2]));
        // The bridge reads its queue as the text of a JSON array, so the one message is wrapped in
        // an array; should writing fail, an empty queue is processed.
        handler->bridge().processQueue(
            platform::Json::write(platform::Value(platform::Value::Array{platform::Value(std::move(message))}))
                .value_or("[]"));
    } else if (cmd == "login") {
        // As after a registration: the logged-in mark and the session the service handed out
        // (without it every signed request would end the login at once).
        CalderSetting setting;
        // Cookie and secret are filled in only where the store has none, so a session that already
        // exists survives a repeated login. The logged-in mark is set last, when both are present.
        if (setting.get(calder::kCookieKey).empty())
            setting.set(calder::kCookieKey, "auth_token=5b1e2c3d-4f5a-4b6c-8d7e-9f0a1b2c3d4e");
        if (setting.get(calder::kSecretKey).empty()) setting.set(calder::kSecretKey, "sample-secret");
        UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kZuviUserHasLogin.name);
    } else if (cmd == "farend") {
        if (!args(0)) return failure("usage: farend");
        std::string error;
        if (!phonesim::FarEnd::start(&error)) return failure(error);
    } else if (cmd == "expect-farend-heard") {
        if (!args(0)) return failure("usage: expect-farend-heard");
        simulator_.settle();
        // An empty text means that the voice was heard; anything else is already the reason and
        // becomes the failure as it stands.
        const std::string problem = phonesim::FarEnd::heardProblem();
        if (!problem.empty()) return failure(problem);
    } else if (cmd == "productuser") {
        if (!args(1)) return failure("usage: productuser NUMBER");
        if (!ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(w[1], true, true))
            return failure("productuser: the number was not stored");
    } else if (cmd == "page") {
        if (args(0)) {
            for (const auto& name : Navigator::names(false)) result.output += name + "\n";
        } else if (args(1)) {
            auto route = Navigator::named(w[1], false);
            // A name that is not known and a page that would not open give the same message.
            if (!route || !Navigator::open(*route)) return failure("no page \"" + w[1] + "\" (\"page\" lists them)");
        } else {
            return failure("usage: page [NAME]");
        }
    } else if (cmd == "relaunch") {
        const bool firstRun = args(1) && w[1] == "first-run";
        if (!args(0) && !firstRun) return failure("usage: relaunch [first-run]");
        // With a new process wanted, the interpreter only passes the request up and returns
        // without settling; runScript adds the line number. Otherwise the simulator is restarted
        // in place and this interpreter carries on.
        if (relaunchAsNewProcess_) {
            result.relaunch = true;
            result.firstRun = firstRun;
            return result;
        }
        std::string why;
        if (!simulator_.relaunch(&why, firstRun)) return failure(why);
    } else if (cmd == "expect-row") {
        auto n = w.size() >= 4 ? number(w[2]) : std::nullopt;
        // Admits whole numbers from 0 up: 1.5 becomes 1 in the cast and no longer matches. The
        // negative test has to come first, because casting a negative double to size_t is
        // undefined.
        if (!n || *n < 0 || *n != static_cast<size_t>(*n)) return failure("usage: expect-row CLASS N TEXT");
        // The search for N starts behind the class name, so that a digit within the name is not
        // mistaken for it: "expect-row Cell2 2 Ann Lee" is cut to "2 Ann Lee" and then to "Ann
        // Lee".
        const std::string text = restOfLine(line.substr(line.find(w[2], line.find(w[1]) + w[1].size())), w[2]);
        simulator_.settle();
        const std::string row = Simulator::rowText(w[1], static_cast<size_t>(*n));
        // Empty stands for no such row, which gets its own message so that a missing row is not
        // confused with wrong contents.
        if (row.empty()) return failure("no " + w[1] + " row " + w[2] + " shows");
        if (row.find(text) == std::string::npos)
            return failure(w[1] + " row " + w[2] + " does not hold \"" + text + "\":\n" + row);
        if (auto wrong = wrongTexts(); !wrong.empty()) return failure(wrong);
    } else if (cmd == "expect-color") {
        auto p = args(3) ? points(1, 2) : std::nullopt;
        // Stays null unless the colour has exactly six characters and is parsed, so the test below
        // catches a wrong length through the null and a character that is no hex digit through
        // what end points at.
        char* end = nullptr;
        const unsigned long rgb = args(3) && w[3].size() == 6 ? std::strtoul(w[3].c_str(), &end, 16) : 0;
        if (!p || !end || *end != '\0') return failure("usage: expect-color X Y RRGGBB");
        simulator_.settle();
        auto screen = platform::Renderer::renderScreen(1);
        // The coordinates index the rendered picture directly, with fractions cut off. The bounds
        // test must stay ahead of pixelAt.
        const int x = static_cast<int>((*p)[0]), y = static_cast<int>((*p)[1]);
        if (!screen || x < 0 || y < 0 || x >= screen->pixelWidth() || y >= screen->pixelHeight())
            return failure("the point is off the screen");
        const uint32_t shown = screen->pixelAt(x, y);
        // Red, green and blue are compared one after the other, and a difference of exactly 40
        // still passes: against an expected 80 (128), a shown A8 (168) is accepted and A9 is not.
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((shown >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
            if (std::abs(a - b) > 40) {
                char hex[8];
                // The mask removes the alpha byte, so the text has six digits and fits the buffer
                // with its end mark.
                std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(shown & 0xFFFFFF));
                return failure("the screen shows " + std::string(hex) + " at " + w[1] + " " + w[2] + ", not " + w[3]);
            }
        }
    } else if (cmd == "call") {
        result = call(w);
        if (!result.ok) return result;
    } else if (cmd == "abedit") {
        result = abedit(w);
        if (!result.ok) return result;
    } else if (cmd == "advance") {
        // A missing or surplus word and an unreadable duration both end up as nothing and share
        // the usage message.
        auto seconds = args(1) ? parseDuration(w[1]) : std::nullopt;
        if (!seconds) return failure("usage: advance DURATION (2, 1.5s, 300ms, 5m, 1h, 7d)");
        simulator_.advance(*seconds);
    } else if (cmd == "screenshot") {
        if (!args(1)) return failure("usage: screenshot FILE");
        simulator_.settle();
        if (!platform::EventInjector::screenshot(w[1])) return failure("cannot write " + w[1]);
    } else if (cmd == "tree") {
        if (!args(0)) return failure("usage: tree");
        simulator_.settle();
        // Prints the full tree, hidden views included, whereas expect searches the filtered one. A
        // text seen here can therefore still fail an expect.
        result.output = platform::EventInjector::viewTree();
    } else if (cmd == "expect" || cmd == "expect-not") {
        std::string text = restOfLine(line, cmd);
        if (text.empty()) return failure("usage: " + cmd + " TEXT");
        simulator_.settle();
        // Uses the filtered tree, so a text held only by a hidden view counts as absent: expect
        // fails on it and expect-not passes.
        const bool shown = shownTree().find(text) != std::string::npos;
        if (cmd == "expect" && !shown) return failure("\"" + text + "\" is not on the screen");
        // Only expect also reviews the wording of the screen, and a missing text is reported
        // before that. expect-not ignores wording problems.
        if (auto wrong = cmd == "expect" ? wrongTexts() : std::string(); !wrong.empty()) return failure(wrong);
        if (cmd == "expect-not" && shown) return failure("\"" + text + "\" is on the screen");
    } else {
        return failure("unknown command \"" + cmd + "\"");
    }
    // Lets the work set off by the command finish before the next line runs. Branches that
    // returned earlier, such as failures, skip this.
    simulator_.settle();
    return result;
}

// Presses a key by touching it where it shows, or through the keyboard for text input. Returns
// false with a reason when nothing can take the key; the settling is left to run.
bool CommandInterpreter::pressKey(const std::string& name, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Finds the view by class name at the moment of the tap and reports false when none shows,
    // which the callers turn into their own message.
    auto tapClass = [](const char* className) {
        auto point = Simulator::targetPoint(className);
        if (!point) return false;
        platform::EventInjector::tap(*point);
        return true;
    };
    if (name == "delete" || name == "backspace") {
        // The keyboard's delete key while a text input has it; else the dial pad's.
        if (!platform::EventInjector::pressDeleteKey() && !tapClass("DeleteKey"))
            return fail("neither a text input nor the dial pad takes delete");
    } else if (name == "call") {
        if (!tapClass("CallKey")) return fail("no call key shows");
    } else if (name == "return" || name == "enter") {
        // There is no fallback to the dial pad here, unlike for delete: without a text input the
        // key fails.
        if (!platform::EventInjector::pressReturnKey()) return fail("no text input has the keyboard");
    } else if (name.size() == 1 && (std::isdigit(static_cast<unsigned char>(name[0])) || name == "*" || name == "#")) {
        // Digits, * and # go to the dial pad even while a text input has the keyboard; typing into
        // an input is the job of the type command.
        auto point = Simulator::dialKeyPoint(name[0]);
        if (!point) return fail("no dial-pad key \"" + name + "\" shows");
        platform::EventInjector::tap(*point);
    } else {
        return fail("unknown key \"" + name + "\" (0-9, *, #, delete, call, return)");
    }
    return true;
}

// Offers the key to the text input first and turns to the dial pad only if that declines. False
// means that neither took it, as for a letter with no text input open.
bool CommandInterpreter::typeKey(const std::string& key) {
    // Neither the text input nor the dial pad waits for what its key sets off: the next key
    // does not wait for the dial pad's search for this one, and a keyword outrun by the next
    // one is dropped unanswered, as on the phone.
    auto& keyboard = platform::Keyboard::shared();
    // Stays empty when no matching key shows on the dial pad, and the function then gives up
    // before any touch begins.
    std::optional<platform::Point> point;
    if (key == "Backspace") {
        if (keyboard.pressDelete()) return true;
        point = Simulator::targetPoint("DeleteKey");
    } else if (key == "Enter") {
        return keyboard.pressReturn();
    } else {
        if (keyboard.typeText(key)) return true;
        // The pad has keys for single characters from this set only, so a longer text or a letter
        // ends here instead of being looked up.
        if (key.size() != 1 || std::string("0123456789*#").find(key[0]) == std::string::npos) return false;
        point = Simulator::dialKeyPoint(key[0]);
    }
    if (!point) return false;
    const int finger = platform::EventInjector::touchDown(*point);
    // A simulated clock is moved on by hand so that the finger stays down for 0.05 s. With any
    // other clock the cast gives null and the finger is lifted right after it went down.
    if (auto clock = std::dynamic_pointer_cast<platform::FakeClock>(platform::Clock::current()))
        clock->advance(platform::Duration(kTapHoldSeconds));
    platform::EventInjector::touchUp(finger);
    return true;
}

// Compares the number on the pad with the key the shown list was searched for. After 1 and 3 are
// typed, a list for "1" is still outdated, and only one for "13" counts as the answer. An empty
// pad has nothing to wait for.
bool CommandInterpreter::keysAnswered() {
    const auto model = PhonePadModel::getSharedPhonePadModel();
    const std::string& input = model->input_number();
    const auto& list = model->calllog_list();
    return input.empty() || (list && list->searchKey == input);
}

// Calls back on a change of the call log list that leaves the typed keys answered. It does not
// look at the present state, so a caller whose keys may already be answered should ask
// keysAnswered first. The callback is not limited to one call: it runs again on later changes
// until the observer, known by the returned number, is removed.
uint64_t CommandInterpreter::whenKeysAnswered(std::function<void()> answered) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_CALL_LOG_LIST_CHANGED, nullptr, [answered = std::move(answered)](const platform::Notification&) {
            if (keysAnswered()) answered();
        });
}

// Serves tap and longpress. The first word after the command decides the form: a number means
// screen coordinates, anything else names a target.
CommandResult CommandInterpreter::touch(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    const std::string usage = "usage: " + cmd + " X Y | " + cmd + " TARGET [INDEX]" +
                              (cmd == "longpress" ? " [SECONDS]" : "") + " (TARGET: text=TEXT, key=K or a class name)";
    // Coordinates take exactly two numbers, so longpress has no place for seconds there and uses
    // the default of one second. "tap 10 OK" gets past this test but fails further down, where OK
    // is not an index.
    if (w.size() < 2 || number(w[1])) {
        if (w.size() != 3 || !number(w[1])) return failure(usage);
    }
    std::optional<platform::Point> point;
    double seconds = 1.0;
    auto x = w.size() == 3 ? number(w[1]) : std::nullopt;
    auto y = w.size() == 3 ? number(w[2]) : std::nullopt;
    if (x && y) {
        point = platform::Point{*x, *y};
    } else {
        size_t index = 0;
        if (w.size() >= 3) {
            auto i = number(w[2]);
            // The index must be a whole number from 0 up. A duration for longpress therefore has
            // to follow an explicit index: "longpress Cell 0 2" holds the first Cell for 2 s.
            if (!i || *i < 0 || *i != static_cast<size_t>(*i)) return failure(usage);
            index = static_cast<size_t>(*i);
        }
        if (w.size() == 4 && cmd == "longpress") {
            auto s = parseDuration(w[3]);
            if (!s) return failure(usage);
            seconds = *s;
        } else if (w.size() > 3) {
            return failure(usage);
        }
        // The target's place is looked up only once the screen is at rest; a point taken during an
        // animation could miss the view when the finger lands.
        simulator_.settle();
        point = Simulator::targetPoint(w[1], index);
        if (!point) return failure("no " + w[1] + (index ? " #" + std::to_string(index) : "") + " shows");
    }
    if (cmd == "tap")
        platform::EventInjector::tap(*point);
    else
        platform::EventInjector::longPress(*point, seconds);
    return {};
}

// Lists the live calls or changes one of them. The calls are read once after settling, and the
// operations below choose from that list.
CommandResult CommandInterpreter::call(const std::vector<std::string>& w) {
    using platform::PhoneCalls;
    const std::string usage = "usage: call | call connect | call end | call incoming NUMBER | call miss";
    simulator_.settle();
    const auto calls = PhoneCalls::liveCalls();
    // Walks the list from its end, where the newest call stands, and returns the first one in any
    // of the given states. An empty text means none.
    auto newest = [&](std::initializer_list<const char*> states) -> std::string {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            for (const char* s : states)
                if (it->callState == s) return it->callID;
        return {};
    };
    CommandResult result;
    if (w.size() == 1) {
        for (const auto& c : calls) result.output += c.callID + " " + c.number + " " + c.callState + "\n";
        if (calls.empty()) result.output = "no calls\n";
        return result;
    }
    const std::string& op = w[1];
    if (op == "incoming") {
        if (w.size() != 3 || w[2].empty()) return failure(usage);
        PhoneCalls::incoming(w[2]);
    } else if (w.size() != 2) {
        return failure(usage);
    } else if (op == "connect") {
        // Takes outgoing and incoming calls alike, whichever is newer, so a call that rings during
        // dialling is the one answered.
        const std::string id = newest({platform::CTCallStateDialing, platform::CTCallStateIncoming});
        if (id.empty()) return failure("no call is dialling or ringing");
        PhoneCalls::connect(id);
    } else if (op == "end") {
        // Ends the newest call in whatever state it is, which hangs up a connected call and
        // declines a ringing one.
        const std::string id = calls.empty() ? std::string() : calls.back().callID;
        if (id.empty()) return failure("no call is up");
        PhoneCalls::disconnect(id);
    } else if (op == "miss") {
        // Ends a call as end does, but only one that is still ringing, so a script cannot count an
        // answered or outgoing call as missed.
        const std::string id = newest({platform::CTCallStateIncoming});
        if (id.empty()) return failure("no call is ringing");
        PhoneCalls::disconnect(id);
    } else {
        return failure(usage);
    }
    return result;
}

// Edits the address book from outside and brings the application back to where it was. The words
// are checked completely before the application is sent away, so a usage error changes nothing.
CommandResult CommandInterpreter::abedit(const std::vector<std::string>& w) {
    const std::string usage = "usage: abedit add NAME NUMBER | abedit rename NAME NEWNAME | abedit delete NAME";
    if (w.size() < 3) return failure(usage);
    const std::string& op = w[1];
    if (!((op == "add" && w.size() == 4) || (op == "rename" && w.size() == 4) || (op == "delete" && w.size() == 3)))
        return failure(usage);
    // Another application edits the book only while this one is in the background.
    auto& app = platform::Application::sharedApplication();
    // Remembered so that an application already in the background stays there afterwards.
    const bool wasActive = app.applicationState() != platform::ApplicationState::Background;
    if (wasActive) platform::ApplicationLifecycle::enterBackground();
    // The application finishes its work on leaving before the outside book is opened.
    simulator_.settle();

    // From here on failures are stored and not returned at once, because an early return would
    // leave the application in the background.
    CommandResult result;
    auto book = ab::AddressBookDevice::outsideBook();
    if (!book) {
        result = failure("the address book cannot be opened");
    } else if (op == "add") {
        auto person = ab::Person::create();
        setName(*person, w[2]);
        ab::MultiValue phones;
        phones.add(platform::Value(w[3]), std::string(ab::kPhoneMobileLabel));
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
        // save runs only if the record was added; either refusal gives the same message.
        if (!book->addRecord(person) || !book->save()) result = failure("the address book did not save");
    } else {
        std::shared_ptr<ab::Person> found;
        // When several people answer to the name, the first one in the book is taken.
        for (const auto& p : book->allPeople())
            if (hasName(*p, w[2])) {
                found = p;
                break;
            }
        if (!found) {
            result = failure("nobody is called \"" + w[2] + "\"");
        } else {
            // Removing can fail, while setting a name reports nothing; the comma expression gives
            // true for it so that both paths go on to the same save.
            bool ok = op == "delete" ? book->removeRecord(found) : (setName(*found, w[3]), true);
            if (!ok || !book->save()) result = failure("the address book did not save");
        }
    }
    // The outside change is worked off while the application is still away, and only then does it
    // come back to the front.
    simulator_.settle();
    if (wasActive) platform::ApplicationLifecycle::enterForeground();
    return result;
}

// Feeds a stream to run line by line until it ends, a line quits, fails or asks for a relaunch, or
// the stop flag is raised. Output is written as it comes, so what earlier lines printed is kept
// when a later one fails.
CommandResult CommandInterpreter::runScript(std::istream& in, std::ostream& out) {
    std::string line;
    int number = firstLine_ - 1;
    while (std::getline(in, line)) {
        // The flag is optional and is looked at between lines, so a command that is running is
        // finished first.
        if (stop_ && stop_->load()) return failure("stopped by a signal");
        ++number;
        CommandResult r = run(line);
        out << r.output;
        if (r.quit) break;
        if (r.relaunch) {
            r.line = number;
            return r;
        }
        if (!r.ok) {
            // Names the command in the message. A line with an unclosed quote cannot be split, so
            // the whole line is shown in its place.
            auto words = split(line);
            std::string cmd = words && !words->empty() ? words->front() : line;
            return failure("line " + std::to_string(number) + ": " + cmd + ": " + r.error);
        }
    }
    return {};
}

}  // namespace phonesim
