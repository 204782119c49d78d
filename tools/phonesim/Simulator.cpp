#include "tools/phonesim/Simulator.h"

#include <dirent.h>
#include <stdlib.h>

#include <chrono>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ZuviApplication.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/View.h"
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

std::shared_ptr<platform::View> findKey(const std::shared_ptr<platform::View>& view, const std::string& content) {
    // Front-most first: later subviews are drawn above earlier ones.
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto found = findKey(*it, content)) return found;
    if (view->describeContent() == content && shows(*view)) return view;
    return nullptr;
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
    if (options.deviceDirectory.empty()) {
        char tmpl[] = "/tmp/phonesim-device-XXXXXX";
        if (!mkdtemp(tmpl)) return fail("no temporary device folder could be made");
        directory_ = tmpl;
        removeAtStop_ = true;
    } else {
        directory_ = options.deviceDirectory;
        if (!platform::Files::createDirectories(directory_))
            return fail("the device folder " + directory_ + " cannot be made");
    }
    generated_ = isEmptyFolder(directory_);
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences"})
        platform::Files::createDirectories(platform::Files::join(directory_, sub));

    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    platform::Device::setHomeDirectory(directory_);
    if (options.screen) platform::Device::setScreen(*options.screen);
    if (!options.systemVersion.empty()) platform::Device::setSystemVersion(options.systemVersion);
    platform::Localization::reload();

    clock_ = std::make_shared<platform::FakeClock>(realWallTime());
    platform::Clock::install(clock_);
    // Nothing reaches the internet: the simulated phone starts without a network.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    running_ = true;

    std::string why;
    if (!SampleDevice::prepare(generated_, &why)) return fail(why);
    if (generated_ && !SampleDevice::writeCalls(clock_->wallTime(), &why)) return fail(why);

    if (!ZuviApplication::start({})) return fail("the application's classes are unknown");
    auto delegate = std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
    if (!delegate || !platform::pumpUntil([&] { return delegate->startupLoadFinished(); }, platform::Duration(60)))
        return fail("the application did not finish its start-up load");
    settle();
    return true;
}

void Simulator::settle() {
    ContactCacheDataManager::instance()->waitForFollowUp();
    platform::pumpUntilIdle();
}

void Simulator::advance(double seconds) { platform::EventInjector::advanceClock(seconds); }

void Simulator::stop() {
    if (!running_) return;
    running_ = false;
    auto& app = platform::Application::sharedApplication();
    if (app.delegate()) {
        platform::ApplicationLifecycle::terminate();
        ContactCacheDataManager::instance()->waitForFollowUp();
        SmartDailerSettingModel::waitForRenormalisation();
    }
    platform::pumpUntilIdle();
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    app.resetForTesting();
    ContactCacheDataManager::resetForTesting();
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

std::optional<platform::Point> Simulator::dialKeyPoint(char key) {
    const std::string content = std::string("key=\"") + key + "\"";
    auto windows = platform::Application::sharedApplication().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto& window = *it;
        if (!window || window->isHidden()) continue;
        if (auto view = findKey(window, content)) {
            platform::Point local = view->bounds().center();
            return window->convertPointToScreen(view->convertPointToView(local, nullptr));
        }
    }
    return std::nullopt;
}

bool Simulator::tapDialKey(char key) {
    auto p = dialKeyPoint(key);
    if (!p) return false;
    platform::EventInjector::tap(*p);
    settle();
    return true;
}

}  // namespace phonesim
