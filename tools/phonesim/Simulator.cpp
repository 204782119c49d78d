#include "tools/phonesim/Simulator.h"

#include "tools/phonesim/FarEnd.h"

#include <dirent.h>
#include <stdlib.h>

#include <chrono>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/GroupModel.h"
#include "app/gesture/GestureModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ZuviApplication.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewTreePrinter.h"
#include "platform/ui/Window.h"
#include "tools/phonesim/SampleDevice.h"

namespace phonesim {

namespace {

bool isEmptyFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return true;
    bool empty = true;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

double realSteadyTime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double realWallTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A view shows when neither it nor any view above it is hidden or transparent.
bool shows(const platform::View& view) {
    for (const platform::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return true;
}

// The views that match, front-most first: later subviews are drawn above earlier ones.
void collect(const std::shared_ptr<platform::View>& view, const std::function<bool(const platform::View&)>& match,
             std::vector<std::shared_ptr<platform::View>>* out) {
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) collect(*it, match, out);
    if (match(*view) && shows(*view)) out->push_back(view);
}

// Rows of a scrolled-away part of a list, and views of a tab page paged away, are off the
// screen: a person cannot tap them, so targets skip them.
bool onScreen(const platform::View& view, const platform::Window& window) {
    const auto screen = platform::Screen::mainScreen().bounds();
    const platform::Point at = window.convertPointToScreen(view.convertPointToView({0, 0}, nullptr));
    if (at.y + view.bounds().size.height <= 0 || at.y >= screen.size.height) return false;
    return at.x + view.bounds().size.width > 0 && at.x < screen.size.width;
}

// Whether the view's content words hold `name="value"` exactly.
bool hasWord(const platform::View& view, const std::string& name, const std::string& value) {
    return view.describeContent().find(name + "=\"" + value + "\"") != std::string::npos;
}

}  // namespace

Simulator::~Simulator() { stop(); }

bool Simulator::start(const SimulatorOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        stop();
        return false;
    };
    if (running_) return fail("the simulator is already running");
    options_ = options;
    if (options.deviceDirectory.empty()) {
        char tmpl[] = "/tmp/phonesim-device-XXXXXX";
        if (!mkdtemp(tmpl)) return fail("no temporary device folder could be made");
        directory_ = tmpl;
        removeAtStop_ = true;
    } else {
        directory_ = options.deviceDirectory;
        removeAtStop_ = options.removeFolderAtStop;
        if (!platform::Files::createDirectories(directory_))
            return fail("the device folder " + directory_ + " cannot be made");
    }
    generated_ = isEmptyFolder(directory_);
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences"})
        platform::Files::createDirectories(platform::Files::join(directory_, sub));

    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    platform::Device::setHomeDirectory(directory_);
    // The sample's set-up logs to the application's log file too.
    (void)ZuviApplication::openLogFile();  // without the file, lines go to standard error
    if (options.screen) platform::Device::setScreen(*options.screen);
    if (!options.systemVersion.empty()) platform::Device::setSystemVersion(options.systemVersion);
    platform::Localization::reload();

    clock_ = std::make_shared<platform::FakeClock>(options.startTime ? *options.startTime : realWallTime());
    platform::Clock::install(clock_);
    liveClockAt_ = realSteadyTime();
    // Nothing reaches the internet: the simulated phone starts without a network.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    // The phone plays its own part of the calls the application hands to the dialler.
    platform::PhoneCalls::resetForTesting();
    platform::DialLinks::resetToDefaults();
    platform::PhoneCalls::setDialsAcceptedLinks(true);
    running_ = true;

    std::string why;
    if (!SampleDevice::prepare(generated_, &why)) return fail(why);
    if (generated_ && !SampleDevice::writeCalls(clock_->wallTime(), &why)) return fail(why);
    if (generated_ && !SampleDevice::writeServiceAccounts(clock_->wallTime(), &why)) return fail(why);

    if (!ZuviApplication::start({})) return fail("the application's classes are unknown");
    auto delegate = std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
    // Input is taken as soon as the first window is up, as on the phone: the start-up load
    // goes on meanwhile, and a command's own settling waits for it where it must. Live, a
    // window the launch showed itself is handed over at once: what the launch queued for the
    // main thread runs after the first frame, as on the phone, not before it.
    auto shown = [&] { return delegate->window() && !delegate->window()->isHidden(); };
    const bool shownByLaunch = live_ && delegate && shown();
    if (!delegate || (!shownByLaunch && !platform::pumpUntil(shown, platform::Duration(60))))
        return fail("the application did not show its first window");
    delegate_ = delegate;
    if (shownByLaunch) {
        for (auto& window : platform::Window::visibleWindows()) window->layoutIfNeeded();
    } else {
        layOut();
    }
    return true;
}

bool Simulator::startupLoadFinished() const {
    auto delegate = delegate_.lock();
    return !delegate || delegate->startupLoadFinished();
}

void Simulator::liveTurn() {
    auto loop = platform::RunLoop::main();
    const double now = realSteadyTime();
    if (clock_ && now - liveClockAt_ >= kLiveClockStep) {
        clock_->advance(platform::Duration(now - liveClockAt_));
        liveClockAt_ = now;
    }
    // What ran may be what the caller is looking for (an answer handed over): it looks at
    // once, and the next turn waits.
    if (loop->runReady() || loop->hasReadyWork()) return;
    loop->waitForWake(kLiveClockStep);
}

void Simulator::layOut() {
    platform::RunLoop::main()->runReady();
    for (auto& window : platform::Window::visibleWindows()) window->layoutIfNeeded();
}

bool Simulator::writeSampleFolder(const std::string& directory, double startTime, std::string* error) {
    if (!platform::Files::createDirectories(directory)) {
        if (error) *error = "the device folder " + directory + " cannot be made";
        return false;
    }
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences"})
        platform::Files::createDirectories(platform::Files::join(directory, sub));
    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    platform::Device::setHomeDirectory(directory);
    platform::Localization::reload();
    platform::Clock::install(std::make_shared<platform::FakeClock>(startTime));
    const bool ok = SampleDevice::prepare(true, error) && SampleDevice::writeCalls(startTime, error) &&
                    SampleDevice::writeServiceAccounts(startTime, error);
    platform::UserDefaults::synchronizeAll();
    DataBaseModel::resetSharedInstance();
    ZVDialerResourceManager::resetSharedManager();
    platform::ab::AddressBookDevice::reset();
    platform::Clock::install(nullptr);
    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    return ok;
}

bool Simulator::relaunch(std::string* error, bool firstRun) {
    if (!running_) {
        if (error) *error = "the simulator is not running";
        return false;
    }
    const bool removeAtEnd = removeAtStop_;
    SimulatorOptions again = options_;
    again.deviceDirectory = directory_;
    if (again.startTime) again.startTime = clock_->wallTime();
    removeAtStop_ = false;
    stop();
    again.removeFolderAtStop = false;
    if (firstRun) forgetFirstLaunch(directory_);
    const bool ok = start(again, error);
    removeAtStop_ = removeAtEnd;
    return ok;
}

void Simulator::forgetFirstLaunch(const std::string& deviceDirectory) {
    const std::string prefs = platform::Files::join(
        deviceDirectory, "Library/Preferences/" + platform::Device::bundleIdentifier() + ".plist");
    if (auto stored = platform::PropertyList::readFile(prefs); stored && stored->isDictionary()) {
        auto values = stored->dictionaryValue();
        values.erase("FIRST_LAUNCH_VERSION");
        values.erase(UserDefaultsCatalogue::kDialerSearchGuideShown.name);
        // Best effort: left as it was, the sample starts as a first launch.
        (void)platform::PropertyList::writeFile(prefs, platform::Value(values));
    }
}

void Simulator::settle() {
    if (live_ && !startupLoadFinished()) {
        // Live, the start-up load is not waited for: what is ready runs, and the screen goes
        // on changing as the load brings its data.
        refreshCallScreen();
        layOut();
        return;
    }
    ContactCacheDataManager::instance()->waitForFollowUp();
    platform::pumpUntilIdle();
    refreshCallScreen();
    // The phone lays views out before its next frame, whether or not anyone looks: lay out now
    // so that a tap after settling meets the views where the screen would show them.
    for (auto& window : platform::Window::visibleWindows()) window->layoutIfNeeded();
    platform::pumpUntilIdle();
}

namespace {

std::string callStateText(const platform::PhoneCalls::LiveCall& call) {
    if (call.callState == platform::CTCallStateDialing) return "正在呼叫…";
    if (call.callState == platform::CTCallStateIncoming) return "来电";
    return "通话中";
}

std::shared_ptr<platform::Button> callButton(const std::string& title, unsigned rgb, const platform::Rect& frame,
                                             std::function<void()> action) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title, platform::ControlState::Normal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button->setBackgroundColor(platform::Color::fromRGB(rgb));
    button->setCornerRadius(frame.size.height / 2);
    button->addAction([action = std::move(action)](platform::Control&, const platform::Event*) { action(); },
                      platform::ControlEvents::TouchUpInside);
    return button;
}

}  // namespace

bool Simulator::callScreenShows() const { return callScreen_ && !callScreen_->isHidden(); }

void Simulator::refreshCallScreen() {
    if (!running_) return;
    const auto calls = platform::PhoneCalls::liveCalls();
    auto& app = platform::Application::sharedApplication();
    if (calls.empty()) {
        if (callScreen_) callScreen_->setHidden(true);
        callScreenState_.clear();
        if (backgroundedForCall_) {
            backgroundedForCall_ = false;
            if (app.applicationState() == platform::ApplicationState::Background)
                platform::ApplicationLifecycle::enterForeground();
            ContactCacheDataManager::instance()->waitForFollowUp();
            platform::pumpUntilIdle();
        }
        return;
    }
    // The newest call is the one the screen shows.
    const auto& call = calls.back();
    const std::string state = call.callID + " " + call.callState;
    if (state == callScreenState_ && callScreenShows()) return;
    callScreenState_ = state;

    if (app.applicationState() != platform::ApplicationState::Background && !backgroundedForCall_) {
        backgroundedForCall_ = true;
        platform::ApplicationLifecycle::enterBackground();
        ContactCacheDataManager::instance()->waitForFollowUp();
        platform::pumpUntilIdle();
    }
    const auto bounds = platform::Screen::mainScreen().bounds();
    const double w = bounds.size.width, h = bounds.size.height;
    if (!callScreen_) {
        auto key = platform::Window::keyWindow();
        callScreen_ = std::make_shared<platform::Window>(platform::Rect{0, 0, w, h});
        callScreen_->setWindowLevel(platform::Window::kLevelAlert + 500);
        callScreen_->makeKeyAndVisible();
        if (key) key->makeKeyWindow();
    }
    auto& screen = *callScreen_;
    auto old = screen.subviews();
    for (const auto& v : old) v->removeFromSuperview();
    screen.setBackgroundColor(platform::Color::fromRGB(0x1C1C1E));
    auto title = std::make_shared<platform::Label>(platform::Rect{20, 120, w - 40, 40});
    title->setFont(platform::Font::systemFont(32));
    title->setTextColor(platform::Color::whiteColor());
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setText(call.number);
    screen.addSubview(title);
    auto status = std::make_shared<platform::Label>(platform::Rect{20, 170, w - 40, 24});
    status->setFont(platform::Font::systemFont(17));
    status->setTextColor(platform::Color::white(0.8));
    status->setTextAlignment(platform::TextAlignment::Center);
    status->setText(callStateText(call));
    screen.addSubview(status);
    const std::string id = call.callID;
    if (call.callState == platform::CTCallStateIncoming) {
        screen.addSubview(
            callButton("拒绝", 0xE5383B, {30, h - 150, 90, 90}, [id] { platform::PhoneCalls::disconnect(id); }));
        screen.addSubview(
            callButton("接听", 0x34C759, {w - 120, h - 150, 90, 90}, [id] { platform::PhoneCalls::connect(id); }));
    } else {
        screen.addSubview(callButton("挂断", 0xE5383B, {(w - 90) / 2, h - 150, 90, 90},
                                     [id] { platform::PhoneCalls::disconnect(id); }));
    }
    screen.setHidden(false);
}

void Simulator::advance(double seconds) { platform::EventInjector::advanceClock(seconds); }

void Simulator::stop() {
    if (!running_) return;
    running_ = false;
    // The application ends only after its start-up load, which no one ends half-way.
    platform::pumpUntil([&] { return startupLoadFinished(); }, platform::Duration(600), platform::Duration(600));
    delegate_.reset();
    auto& app = platform::Application::sharedApplication();
    if (app.delegate()) {
        // The person leaves and the system ends the application: background, then the end.
        if (app.applicationState() != platform::ApplicationState::Background)
            platform::ApplicationLifecycle::enterBackground();
        platform::ApplicationLifecycle::terminate();
        ContactCacheDataManager::instance()->waitForFollowUp();
        SmartDailerSettingModel::waitForRenormalisation();
    }
    platform::pumpUntilIdle();
    phonesim::FarEnd::stop();
    if (callScreen_) callScreen_->setHidden(true);
    callScreen_.reset();
    callScreenState_.clear();
    backgroundedForCall_ = false;
    platform::PhoneCalls::resetForTesting();
    platform::DialLinks::resetToDefaults();
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    app.resetForTesting();
    // The contacts drawer's group tree is the application's, made afresh at each launch.
    SmartGroupNode::resetForTesting();
    // The groups list too: the next launch reads its own device's groups.
    GroupModel::resetForTesting();
    ContactCacheDataManager::resetForTesting();
    GestureModel::resetForTesting();
    // The product-user directory too: its user and new-user lists, its listeners and whether
    // the contact engine was ready belong to this launch (the next one reads its table again).
    ZuviMembersManager::resetForTesting();
    ZVAddressBookWrapper::resetForTesting();
    ZVDialerResourceManager::resetSharedManager();
    DataBaseModel::resetSharedInstance();
    platform::ab::AddressBookDevice::reset();
    platform::Clock::install(nullptr);
    clock_.reset();
    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    if (removeAtStop_) platform::Files::remove(directory_);
    removeAtStop_ = false;
}

std::optional<platform::Point> Simulator::dialKeyPoint(char key) { return targetPoint(std::string("key=") + key); }

std::optional<platform::Point> Simulator::targetPoint(const std::string& target, size_t index) {
    std::function<bool(const platform::View&)> match;
    if (target.starts_with("text=")) {
        const std::string text = target.substr(5);
        match = [text](const platform::View& v) { return hasWord(v, "text", text) || hasWord(v, "title", text); };
    } else if (target.starts_with("key=")) {
        const std::string key = target.substr(4);
        match = [key](const platform::View& v) { return hasWord(v, "key", key); };
    } else {
        // Views of a class count as rows: from the top of the screen down.
        auto row = rowView(target, index);
        if (!row) return std::nullopt;
        return row->second->convertPointToScreen(
            row->first->convertPointToView(row->first->bounds().center(), nullptr));
    }
    auto windows = platform::Window::visibleWindows();
    std::vector<std::shared_ptr<platform::View>> found;
    std::vector<std::shared_ptr<platform::Window>> owners;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        std::vector<std::shared_ptr<platform::View>> inWindow;
        collect(*it, match, &inWindow);
        for (auto& v : inWindow) {
            if (!onScreen(*v, **it)) continue;
            found.push_back(std::move(v));
            owners.push_back(*it);
        }
    }
    if (index >= found.size()) return std::nullopt;
    const auto& view = found[index];
    platform::Point local = view->bounds().center();
    return owners[index]->convertPointToScreen(view->convertPointToView(local, nullptr));
}

std::optional<std::pair<std::shared_ptr<platform::View>, std::shared_ptr<platform::Window>>> Simulator::rowView(
    const std::string& className, size_t index) {
    struct Row {
        platform::Point at;
        std::shared_ptr<platform::View> view;
        std::shared_ptr<platform::Window> window;
    };
    std::vector<Row> rows;
    for (const auto& window : platform::Window::visibleWindows()) {
        std::vector<std::shared_ptr<platform::View>> found;
        collect(
            window, [&](const platform::View& v) { return v.className() == className; }, &found);
        for (const auto& v : found) {
            if (!onScreen(*v, *window)) continue;
            rows.push_back({window->convertPointToScreen(v->convertPointToView({0, 0}, nullptr)), v, window});
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.at.y != b.at.y ? a.at.y < b.at.y : a.at.x < b.at.x; });
    if (index >= rows.size()) return std::nullopt;
    return std::make_pair(rows[index].view, rows[index].window);
}

std::string Simulator::rowText(const std::string& className, size_t index) {
    auto row = rowView(className, index);
    return row ? platform::ViewTreePrinter::print(*row->first) : std::string();
}

bool Simulator::tapDialKey(char key) {
    auto p = dialKeyPoint(key);
    if (!p) return false;
    platform::EventInjector::tap(*p);
    settle();
    return true;
}

}  // namespace phonesim
