#include "tools/gallery/Gallery.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/dialer/PhonePadModel.h"
#include "app/shell/DefaultsMigration.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/DecodedImages.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Every shot's phone starts at this moment, so that times and dates ("yesterday", weekdays)
// in the pictures and view trees are the same on every run: Wednesday 10 June 2026, 19:30
// in the device's time zone (Asia/Shanghai).
constexpr double kStartTime = 1'781'091'000.0;

bool shownOnScreen(const platform::View& view) {
    for (const platform::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return true;
}

std::shared_ptr<platform::View> findView(const std::shared_ptr<platform::View>& view, const std::string& what) {
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto found = findView(*it, what)) return found;
    if ((view->describeContent() == what || view->className() == what) && shownOnScreen(*view)) return view;
    return nullptr;
}

std::shared_ptr<platform::View> findOnScreen(const std::string& what) {
    auto windows = platform::Application::sharedApplication().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it && !(*it)->isHidden())
            if (auto v = findView(*it, what)) return v;
    return nullptr;
}

std::string screenName(const platform::ScreenProfile& p) {
    return std::to_string(static_cast<int>(p.width)) + "x" + std::to_string(static_cast<int>(p.height));
}

std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A new folder for a phone of the run, in memory where the system has such a place: every
// launch writes its settings and databases through to the disk (synced), which would
// otherwise cost more than drawing the pictures.
std::string newScratchFolder(const std::string& prefix) {
    std::error_code ec;
    const std::string base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                 ? "/dev/shm"
                                 : std::filesystem::temp_directory_path(ec).string();
    std::string tmpl = (base.empty() ? std::string("/tmp") : base) + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) return "";
    return tmpl;
}

// A device folder that holds something already, so that the simulator starts it empty (no
// sample address book, no calls), on a phone whose first-run guide was seen.
std::string emptyPhoneFolder() {
    const std::string folder = newScratchFolder("gallery-empty");
    if (folder.empty()) return "";
    platform::Files::createDirectories(folder + "/Library/Preferences");
    // Sample data: a failure shows in the picture.
    (void)platform::PropertyList::writeFile(
        folder + "/Library/Preferences/" + platform::Device::bundleIdentifier() + ".plist",
        platform::Value(platform::Value::Dictionary{
            {"FIRST_LAUNCH_VERSION", platform::Value(std::string(DefaultsMigration::kBuildNumber))}}));
    return folder;
}

// The sample phone's folder, written once a run; each shot starts on a copy of it.
std::string sampleFolderOfRun;

const std::string& sampleFolder(std::string* error) {
    std::string& folder = sampleFolderOfRun;
    if (!folder.empty()) return folder;
    const std::string made = newScratchFolder("gallery-sample");
    if (made.empty()) {
        if (error) *error = "no temporary folder could be made";
        return folder;
    }
    if (phonesim::Simulator::writeSampleFolder(made, kStartTime, error))
        folder = made;
    else
        platform::Files::remove(made);
    return folder;
}

// A copy of the sample folder for one shot; empty when it cannot be made.
std::string sampleCopy(std::string* error) {
    const std::string& sample = sampleFolder(error);
    if (sample.empty()) return "";
    const std::string copy = newScratchFolder("gallery-phone");
    if (copy.empty()) {
        if (error) *error = "no temporary folder could be made";
        return "";
    }
    std::error_code ec;
    std::filesystem::copy(sample, copy, std::filesystem::copy_options::recursive, ec);
    if (ec) {
        if (error) *error = "the sample folder cannot be copied: " + ec.message();
        platform::Files::remove(copy);
        return "";
    }
    return copy;
}

}  // namespace

std::vector<GalleryShot> Gallery::shots() {
    std::vector<GalleryShot> out;
    addDialerShots(out);
    addTabShots(out);
    addShellShots(out);
    addKitShots(out);
    addContactInfoShots(out);
    addContactScreensShots(out);
    addAccountShots(out);
    addPersonalCentreShots(out);
    addGestureShots(out);
    addGesturePagesShots(out);
    addCallingShots(out);
    addCallingControlsShots(out);
    addFeedbackShots(out);
    addLongPressShots(out);
    addTableEditingShots(out);
    addContactListShots(out);
    addContactPickerShots(out);
    addAllContactsShots(out);
    addContactTabShots(out);
    addGroupSelectorShots(out);
    addSharingShots(out);
    addSkinShots(out);
    addPresentationShots(out);
    addFreeCallPopupShots(out);
    addLocalServicesShots(out);
    addLocalServicesTabShots(out);
    addCategoryPageShots(out);
    addFreeCallSettingsShots(out);
    addCallScreenShots(out);
    addHangupShots(out);
    addScannerShots(out);
    addServiceAccountShots(out);
    addBonusShots(out);
    addServiceAccountPageShots(out);
    addWalletShots(out);
    addProductUsersShots(out);
    addDialAssistantShots(out);
    addLongTextShots(out);
    return out;
}

bool Gallery::tapPoint(double x, double y) {
    platform::EventInjector::tap({x, y});
    return true;
}

std::optional<platform::Point> Gallery::centreOf(const std::string& what) {
    auto view = findOnScreen(what);
    if (!view) return std::nullopt;
    auto window = view->window();
    platform::Point p = view->convertPointToView(view->bounds().center(), nullptr);
    if (window) p = window->convertPointToScreen(p);
    return p;
}

bool Gallery::tapView(const std::string& what, std::string* error) {
    auto p = centreOf(what);
    if (!p) {
        if (error) *error = "nothing on the screen shows " + what;
        return false;
    }
    platform::EventInjector::tap(*p);
    return true;
}

bool Gallery::shows(const std::string& content) { return findOnScreen(content) != nullptr; }

namespace {

// Draws and reviews one shot on a fresh launch of the application.
ShotResult drawShot(const GalleryShot& shot, const platform::ScreenProfile& screen, const std::string& outDir) {
    const std::string sname = screenName(screen);
    ShotResult result{sname, shot.name, "", "", {}};
    PhonePadModel::resetSharedForTesting();
    phonesim::Simulator sim;
    phonesim::SimulatorOptions so;
    so.screen = screen;
    so.startTime = kStartTime;
    std::string why;
    // A folder of the shot's own, removed after it.
    const std::string folder = shot.emptyPhone ? emptyPhoneFolder() : sampleCopy(&why);
    so.deviceDirectory = folder;
    if (folder.empty()) {
        result.error = "no device folder: " + why;
    } else if (shot.longText && !LongTexts::write(folder, kStartTime, &why)) {
        result.error = why;
    } else if (!sim.start(so, &why)) {
        result.error = "the simulator did not start: " + why;
    } else if (!platform::pumpUntil([&] { return sim.startupLoadFinished(); }, platform::Duration(60))) {
        // The simulator takes input from the first window on; a shot starts from the loaded state.
        result.error = "the application did not finish its start-up load";
    } else {
        // The contacts' details (notes, companies, creation dates) fill on a thread of their
        // own, which the run loop does not wait for; the drawer's smart groups count from them.
        ContactPropertyCacheManager::shareManager()->waitForFill();
        sim.settle();
        ZVDialerResourceManager::sharedManager().takeMisses();  // those of other screens' start-ups
        if (!shot.show(sim, &why)) {
            result.error = why.empty() ? "the state could not be reached" : why;
        } else {
            sim.settle();
            result.findings = ScreenReview::reviewScreen();
            // A name may end in an ellipsis on the longest texts ("lost" text still fails).
            if (shot.longText) std::erase_if(result.findings, [](const Finding& f) { return f.rule == "cut"; });
            for (const auto& miss : ZVDialerResourceManager::sharedManager().takeMisses())
                result.findings.push_back({"skin", "skin", miss + " is not in the skin"});
            result.file = sname + "/" + shot.name + ".png";
            std::ofstream(outDir + "/" + sname + "/" + shot.name + ".txt") << platform::EventInjector::viewTree();
            if (!platform::EventInjector::screenshot(outDir + "/" + result.file)) {
                result.error = "cannot write " + result.file;
                result.file.clear();
            }
        }
    }
    if (shot.tidy && sim.running()) shot.tidy(sim);
    sim.stop();
    // The dial pad's model outlives the simulated application in this process.
    PhonePadModel::resetSharedForTesting();
    if (!folder.empty()) platform::Files::remove(folder);
    return result;
}

void logResult(std::ostream& log, const ShotResult& result) {
    log << result.screen << " " << result.shot << ": "
        << (!result.error.empty() ? "error: " + result.error : std::to_string(result.findings.size()) + " findings")
        << "\n";
    for (const auto& f : result.findings)
        log << (ScreenReview::failsCheck(f.rule) ? "  " : "  (reported) ") << f.text() << "\n";
}

// One picture to draw: the screen and the shot's place in shots().
struct Work {
    platform::ScreenProfile screen;
    size_t shot = 0;
};

// Draws the pictures `next` hands out (until it answers nothing), with the skin's pictures
// decoded once and one sample folder for all of them.
void drawAll(const std::vector<GalleryShot>& all, const std::vector<Work>& work,
             const std::function<std::optional<size_t>()>& next, const std::string& outDir,
             const std::function<void(size_t, ShotResult)>& done) {
    platform::keepDecodedImages(true);
    while (auto i = next()) done(*i, drawShot(all[work[*i].shot], work[*i].screen, outDir));
    platform::keepDecodedImages(false);
    if (!sampleFolderOfRun.empty()) platform::Files::remove(sampleFolderOfRun);
    sampleFolderOfRun.clear();
}

// Results pass from a worker to the run as length-prefixed strings.
void putString(std::ostream& out, const std::string& s) { out << s.size() << ':' << s; }

bool getString(std::istream& in, std::string* s) {
    size_t n = 0;
    char colon = 0;
    if (!(in >> n) || !in.get(colon) || colon != ':' || n > (1u << 24)) return false;
    s->assign(n, '\0');
    return n == 0 || static_cast<bool>(in.read(s->data(), static_cast<std::streamsize>(n)));
}

void putResult(std::ostream& out, size_t index, const ShotResult& r) {
    out << index << ' ';
    for (const auto* s : {&r.screen, &r.shot, &r.file, &r.error}) putString(out, *s);
    out << r.findings.size() << ' ';
    for (const auto& f : r.findings)
        for (const auto* s : {&f.rule, &f.view, &f.detail}) putString(out, *s);
}

bool getResult(std::istream& in, size_t* index, ShotResult* r) {
    size_t count = 0;
    if (!(in >> *index)) return false;
    for (auto* s : {&r->screen, &r->shot, &r->file, &r->error})
        if (!getString(in, s)) return false;
    if (!(in >> count) || count > 100000) return false;
    r->findings.resize(count);
    for (auto& f : r->findings)
        for (auto* s : {&f.rule, &f.view, &f.detail})
            if (!getString(in, s)) return false;
    return true;
}

// How many processes draw side by side: the cores this process may use, at most two (the
// test command runs the screens' checks side by side already), one when asked for.
int workerCount(int asked, size_t pictures) {
    int n = asked;
    if (n <= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        n = std::min(n, 2);
    }
    n = std::min<int>(n, static_cast<int>(std::min<size_t>(pictures, 16)));
    // Forking is only sound while this process runs one thread (nothing is launched yet).
    std::error_code ec;
    size_t threads = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++threads;
    if (threads != 1) n = 1;
    return std::max(n, 1);
}

// Draws the work in `workers` child processes, which take the next picture from a shared
// pipe as they get free, so that a slow picture does not hold the others back. Each child
// writes its results to a file of its own; the run reads them back in order.
bool drawInWorkers(int workers, const std::vector<GalleryShot>& all, const std::vector<Work>& work,
                   const std::string& outDir, std::vector<std::optional<ShotResult>>* results, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "no pipe for the workers";
        return false;
    }
    // Every index fits in the pipe at once (a few bytes each), so the run never blocks.
    for (size_t i = 0; i < work.size(); ++i) {
        const uint32_t v = static_cast<uint32_t>(i);
        if (write(fds[1], &v, sizeof v) != sizeof v) {
            close(fds[0]);
            close(fds[1]);
            *error = "the work list does not fit the pipe";
            return false;
        }
    }
    close(fds[1]);
    std::cout.flush();
    std::cerr.flush();
    std::vector<std::pair<pid_t, std::string>> children;
    for (int w = 0; w < workers; ++w) {
        const std::string file = outDir + "/.worker-" + std::to_string(w);
        const pid_t pid = fork();
        if (pid == 0) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            auto next = [&]() -> std::optional<size_t> {
                uint32_t v = 0;
                // Reads of at most a pipe's atomic size never split between readers.
                if (read(fds[0], &v, sizeof v) != sizeof v) return std::nullopt;
                return v;
            };
            drawAll(all, work, next, outDir, [&](size_t i, ShotResult r) { putResult(out, i, r); });
            out.close();
            close(fds[0]);
            // A normal exit, so that the leak check runs on the worker as on a single run.
            std::exit(out ? 0 : 3);
        }
        if (pid < 0) {
            *error = "no worker process could be started";
            break;
        }
        children.push_back({pid, file});
    }
    close(fds[0]);
    bool ok = error->empty();
    for (const auto& [pid, file] : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
            *error = "a worker process ended with " +
                     (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0));
        }
        std::ifstream in(file, std::ios::binary);
        size_t index = 0;
        ShotResult r;
        while (getResult(in, &index, &r))
            if (index < results->size()) (*results)[index] = std::move(r);
        platform::Files::remove(file);
    }
    return ok;
}

}  // namespace

std::vector<ShotResult> Gallery::run(const GalleryOptions& options, std::ostream& log) {
    std::vector<platform::ScreenProfile> screens = options.screens;
    const bool defaultScreens = screens.empty();
    if (defaultScreens) screens = {{320, 568, 2}, {375, 667, 2}, {414, 736, 3}};
    const auto all = shots();
    std::vector<Work> work;
    platform::Files::createDirectories(options.outputDirectory);
    for (const auto& screen : screens) {
        platform::Files::createDirectories(options.outputDirectory + "/" + screenName(screen));
        for (size_t i = 0; i < all.size(); ++i) {
            const auto& shot = all[i];
            if (!options.only.empty() && shot.name.find(options.only) == std::string::npos) continue;
            // Large screens draw only the pages that have a band of their own.
            if (screen.width > 400 && !shot.largeScreen) continue;
            work.push_back({screen, i});
        }
    }
    // Each shot launches the application afresh; the skin's pictures decode once a worker.
    std::vector<std::optional<ShotResult>> drawn(work.size());
    const int workers = workerCount(options.workers, work.size());
    std::string workerError;
    if (workers > 1) {
        drawInWorkers(workers, all, work, options.outputDirectory, &drawn, &workerError);
    } else {
        size_t next = 0;
        drawAll(
            all, work,
            [&]() -> std::optional<size_t> { return next < work.size() ? std::optional(next++) : std::nullopt; },
            options.outputDirectory,
            [&](size_t i, ShotResult r) {
                logResult(log, r);
                drawn[i] = std::move(r);
            });
    }
    std::vector<ShotResult> results;
    for (size_t i = 0; i < work.size(); ++i) {
        ShotResult r = drawn[i] ? std::move(*drawn[i])
                                : ShotResult{screenName(work[i].screen),
                                             all[work[i].shot].name,
                                             "",
                                             workerError.empty() ? "not drawn" : workerError,
                                             {}};
        if (workers > 1) logResult(log, r);
        results.push_back(std::move(r));
    }
    writeIndex(options.outputDirectory + "/index.html", results);
    std::ofstream findings(options.outputDirectory + "/findings.txt");
    for (const auto& r : results) {
        if (!r.error.empty()) findings << r.screen << " " << r.shot << ": error: " << r.error << "\n";
        for (const auto& f : r.findings) findings << r.screen << " " << r.shot << ": " << f.text() << "\n";
    }
    return results;
}

void Gallery::writeIndex(const std::string& path, const std::vector<ShotResult>& results) {
    std::vector<std::string> screens, shotNames;
    for (const auto& r : results) {
        if (std::find(screens.begin(), screens.end(), r.screen) == screens.end()) screens.push_back(r.screen);
        if (std::find(shotNames.begin(), shotNames.end(), r.shot) == shotNames.end()) shotNames.push_back(r.shot);
    }
    std::ofstream out(path);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Screen gallery</title>\n"
           "<style>body{font-family:sans-serif;margin:16px}table{border-collapse:collapse}"
           "td,th{border:1px solid #ccc;padding:8px;vertical-align:top}img{width:240px;display:block}"
           ".bad{color:#b00020;font-size:12px;max-width:240px}.ok{color:#2e7d32;font-size:12px}</style>"
           "</head><body>\n<h1>Screen gallery</h1>\n<table>\n<tr><th>page</th>";
    for (const auto& s : screens) out << "<th>" << htmlEscape(s) << "</th>";
    out << "</tr>\n";
    auto titles = shots();
    for (const auto& name : shotNames) {
        std::string title = name;
        for (const auto& s : titles)
            if (s.name == name) title = s.title;
        out << "<tr><th>" << htmlEscape(title) << "<br><small>" << htmlEscape(name) << "</small></th>";
        for (const auto& screen : screens) {
            out << "<td>";
            for (const auto& r : results) {
                if (r.shot != name || r.screen != screen) continue;
                if (!r.file.empty())
                    out << "<a href=\"" << htmlEscape(r.file) << "\"><img src=\"" << htmlEscape(r.file) << "\" alt=\""
                        << htmlEscape(name) << "\"></a>";
                if (!r.error.empty()) out << "<div class=\"bad\">" << htmlEscape(r.error) << "</div>";
                if (r.findings.empty() && r.error.empty()) out << "<div class=\"ok\">no findings</div>";
                for (const auto& f : r.findings) out << "<div class=\"bad\">" << htmlEscape(f.text()) << "</div>";
            }
            out << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body></html>\n";
}

}  // namespace gallery
