/*
 * Joins the presentation library to the application. Start-up installs the manager as the facade's
 * source of host information and statistics, and a small driver for its actions, then starts the
 * facade. When a rule file has finished loading, the data-only toasts are processed on the main
 * queue and a notification is posted. Rule-driven setting changes pass an allowed list and then
 * the settings catalogue. The shared manager, facade and ready flag sit behind one mutex, which is
 * held just long enough to read or replace them.
 */
#include "app/presentation/PelhamManager.h"

#include <cmath>
#include <set>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PresentationClient.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/Navigator.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Upper bound for one pass of gettoast, so a rule file with many data toasts cannot hold the main
// thread for long.
constexpr size_t kMaxDummyToasts = 10;
constexpr size_t kMaxCallbackNumberLength = 20;

platform::Mutex gMutex;
std::shared_ptr<PelhamManager> gManager GUARDED_BY(gMutex);
std::shared_ptr<PresentationSystem> gFacade GUARDED_BY(gMutex);
bool gReady GUARDED_BY(gMutex) = false;

std::string localized(const std::string& key) { return platform::Localization::localizedString(key, ""); }

// A setting the rules name is a catalogue entry, read with the entry's type and default;
// a name the catalogue does not hold reads as nothing and is never written.
platform::Value readSetting(const std::string& key) {
    const auto entry = UserDefaultsCatalogue::find(key);
    return entry ? UserDefaultsCatalogue::readValue(*entry) : platform::Value();
}

// False when the catalogue does not hold the name or does not accept the value.
bool writeSetting(const std::string& key, const platform::Value& value) {
    const auto entry = UserDefaultsCatalogue::find(key);
    return entry && UserDefaultsCatalogue::writeValue(*entry, value);
}

}  // namespace

// The facade's action driver. Kept apart from the manager because the page openers are
// class operations of the manager that other subsystems call by the same names.
class PelhamManager::Driver : public ActionDriverDelegate {
public:
    // The manager owns the driver, so the driver refers back weakly; a shared pointer would keep
    // both alive forever. Once the manager is gone, calls that need it do nothing or answer false.
    explicit Driver(std::weak_ptr<PelhamManager> manager) : manager_(std::move(manager)) {}
    void endLoadLocalFile(bool success) override {
        if (auto m = manager_.lock()) m->endLoadLocalFile(success);
    }
    void endLoadRemoteFile(bool success) override {
        if (auto m = manager_.lock()) m->endLoadRemoteFile(success);
    }
    bool receiveNewUpdateNotification() override {
        auto m = manager_.lock();
        return m && m->receiveNewUpdateNotification();
    }
    std::string storagePath() override { return PelhamManager::storagePath(); }
    std::optional<std::string> configFileName() override { return PelhamManager::configFileName(); }
    void showActionConfirmDialogAnd(const std::string& toastId, const std::string& text) override {
        if (auto m = manager_.lock()) m->showActionConfirmDialogAnd(toastId, text);
    }
    void close(const std::string&) override {}
    bool changeBoolSettingValueOnlyDefault(const std::string& k, bool v, bool d) override {
        auto m = manager_.lock();
        return m && m->changeBoolSettingValueOnlyDefault(k, v, d);
    }
    bool changeIntSettingValueOnlyDefault(const std::string& k, int32_t v, bool d) override {
        auto m = manager_.lock();
        return m && m->changeIntSettingValueOnlyDefault(k, v, d);
    }
    bool changeStringSettingValueOnlyDefault(const std::string& k, const std::string& v, bool d) override {
        auto m = manager_.lock();
        return m && m->changeStringSettingValueOnlyDefault(k, v, d);
    }
    bool changeLongSettingValueOnlyDefault(const std::string& k, int64_t v, bool d) override {
        auto m = manager_.lock();
        return m && m->changeLongSettingValueOnlyDefault(k, v, d);
    }
    bool openUrlWebTitleRequestToken(const std::string& url, const std::string& title, bool token) override {
        return PelhamManager::openUrlWebTitleRequestToken(url, title, token);
    }
    bool lauchLocalController(const std::string& name) override { return PelhamManager::lauchLocalController(name); }

private:
    std::weak_ptr<PelhamManager> manager_;
};

PelhamManager::PelhamManager() = default;
PelhamManager::~PelhamManager() = default;

// Created on first use. It must be held by a shared pointer, since start-up and the load ends call
// shared_from_this.
std::shared_ptr<PelhamManager> PelhamManager::sharedInstance() {
    platform::MutexLock lock(gMutex);
    if (!gManager) gManager = std::make_shared<PelhamManager>();
    return gManager;
}

// Unlike sharedInstance this creates nothing: the result is null until start-up has stored the
// facade, so callers check it.
std::shared_ptr<PresentationSystem> PelhamManager::sharedPSInstance() {
    platform::MutexLock lock(gMutex);
    return gFacade;
}

bool PelhamManager::isReady() {
    platform::MutexLock lock(gMutex);
    return gReady;
}

void PelhamManager::resetForTesting() {
    // Declared before the lock, these two are destroyed after it. The old objects are thus
    // released with the mutex free, and their destructors may use the accessors above.
    std::shared_ptr<PelhamManager> manager;
    std::shared_ptr<PresentationSystem> facade;
    platform::MutexLock lock(gMutex);
    manager.swap(gManager);
    facade.swap(gFacade);
    gReady = false;
}

void PelhamManager::adoptFacadeForTesting(std::shared_ptr<PresentationSystem> facade) {
    platform::MutexLock lock(gMutex);
    gFacade = std::move(facade);
}

std::vector<std::pair<std::string, PresentSettingType>> PelhamManager::allowedSettings() {
    // Flags of guides and new-feature badges; no login, account, token, secret or queue key.
    return {
        {UserDefaultsCatalogue::kPelhamGuidePointMarket.name, PresentSettingType::Bool},
        {UserDefaultsCatalogue::kPelhamGuidePointRefresh.name, PresentSettingType::Bool},
        {UserDefaultsCatalogue::kVoipStreamHeaderButton.name, PresentSettingType::Bool},
        {UserDefaultsCatalogue::kFlowStreamHeaderButton.name, PresentSettingType::Bool},
        {UserDefaultsCatalogue::kFlowTrafficNew.name, PresentSettingType::Bool},
        {UserDefaultsCatalogue::kVoipShouldGuideBackCall.name, PresentSettingType::Bool},
        {UserDefaultsCatalogue::kIsPutAppToBottomReminderAlreadyShown.name, PresentSettingType::Bool},
    };
}

// --- start ------------------------------------------------------------------------

void PelhamManager::initPelham(bool receiveNewUpdate) {
    // Start-up belongs to the main thread. A call from another thread blocks until the main thread
    // has done it, so the caller must not hold a lock the main thread may need.
    if (!platform::isMainThread()) {
        auto self = shared_from_this();
        platform::runOnMainAndWait([self, receiveNewUpdate] { self->initPelham(receiveNewUpdate); });
        return;
    }
    // Stored before the facade starts, because the facade can ask for it through the driver.
    receiveNewUpdate_ = receiveNewUpdate;
    initPelhamInner();
}

void PelhamManager::initPelhamInner() {
    // Delegates, allowed settings and the rule file are all in place before
    // presentationInitialize, so the facade finds them when it starts. The driver is created once
    // and reused by later starts.
    auto facade = PresentationSystem::sharedInstance();
    {
        platform::MutexLock lock(gMutex);
        gFacade = facade;
    }
    if (!driver_) driver_ = std::make_shared<Driver>(weak_from_this());
    facade->setActionDriverDelegate(driver_);
    facade->setNativeAppInfoDelegate(shared_from_this());
    facade->setStatisticDelegate(shared_from_this());
    facade->setAllowedSettings(allowedSettings());
    // The flag is cleared before the copy, so one request leads to one copy and later starts keep
    // the file already in storage.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPelhamShouldCopyLocalFile)) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamShouldCopyLocalFile, false);
        copyConfigFileToDocument();
    }
    facade->presentationInitialize();
    // Confirm blocks registered before this point are dropped; register them after start-up.
    actionConformDic_.clear();
}

std::string PelhamManager::storagePath() { return platform::Files::documentsDirectory(); }

void PelhamManager::copyConfigFileToDocument() {
    const std::string source = platform::Files::pathForResource(configFileName());
    const std::string target = platform::Files::join(storagePath(), configFileName());
    // The old rule file is removed first, even when the package holds no replacement. The folder
    // is created before the copy because it may not exist yet.
    platform::Files::remove(target);
    platform::Files::createDirectories(storagePath());
    if (!source.empty() && !platform::Files::copyFile(source, target))
        pelham_log::write("the packaged rule file could not be copied");
}

// --- load ends --------------------------------------------------------------------

void PelhamManager::endLoadLocalFile(bool) {
    // The result is not looked at: ready means that the local load has ended, well or badly. The
    // captured pointer keeps the manager alive until the main queue runs the block.
    platform::runOnMain([self = shared_from_this()] {
        {
            // The lock ends with this inner block, because gettoast takes the same mutex through
            // sharedPSInstance.
            platform::MutexLock lock(gMutex);
            gReady = true;
        }
        self->gettoast();
        // Posted last, so observers find the ready flag set and the data toasts already processed.
        platform::NotificationCenter::defaultCenter().post(N_PELHAM_LOAD_CONFIG_SUCCESS);
    });
}

// Leaves the ready flag alone; only the end of the local load sets it.
void PelhamManager::endLoadRemoteFile(bool) {
    platform::runOnMain([self = shared_from_this()] {
        self->gettoast();
        // The look-up starts the background download of an "afterparse" background picture.
        if (auto ps = sharedPSInstance()) (void)ps->getBackgroundImageToast();
        platform::NotificationCenter::defaultCenter().post(N_PELHAM_LOAD_CONFIG_SUCCESS);
    });
}

// Splits the text at "$" and keeps pieces of 1 to 20 ASCII digits in their order, duplicates
// included. "123$$45a$678" gives 123 and 678 and drops two pieces, the empty one and "45a". Empty
// text counts as one dropped piece.
std::vector<std::string> PelhamManager::callbackNumbersFromDisplay(const std::string& display) {
    std::vector<std::string> numbers;
    size_t dropped = 0;
    size_t start = 0;
    while (true) {
        const size_t end = display.find('$', start);
        const std::string piece = display.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const bool digits = !piece.empty() && piece.size() <= kMaxCallbackNumberLength &&
                            piece.find_first_not_of("0123456789") == std::string::npos;
        if (digits)
            numbers.push_back(piece);
        else
            ++dropped;
        // The last piece has no "$" after it, so the end is tested only once that piece has been
        // judged.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Only the number of dropped pieces is logged, not their text.
    if (dropped) pelham_log::write("call-back numbers: dropped " + std::to_string(dropped) + " piece(s) not of digits");
    return numbers;
}

// Processes waiting data toasts until none is left, one comes back, or ten have been handled. If
// the facade returns a, b, a, the third look-up fails to insert and ends the pass, so a is not run
// twice.
void PelhamManager::gettoast() {
    auto ps = sharedPSInstance();
    if (!ps) return;
    // A toast that its rules do not clear comes back at once: each runs once a pass.
    std::set<std::string> handled;
    while (handled.size() < kMaxDummyToasts) {
        auto toast = ps->getDummyToast();
        if (!toast || !handled.insert(toast->toastId).second) break;
        if (toast->tag && *toast->tag == "voip_callback_numbers") {
            const auto numbers = callbackNumbersFromDisplay(toast->display.value_or(""));
            // An empty list is not sent, so a display text without one usable number causes no
            // update.
            if (!numbers.empty()) platform::Client<PresentationClient>::get().updateCallbackNumbers(numbers);
        }
        // No user sees or taps such a toast, so the pass reports showing, tap and removal itself,
        // also for tags it does not know. The toast's own rules then decide whether it is offered
        // again.
        ps->shown(toast->toastId);
        ps->clicked(toast->toastId);
        ps->cleaned(toast->toastId);
    }
}

// --- dialog and settings --------------------------------------------------------------

void PelhamManager::setActionConformBlock(const std::string& toastId, std::function<void()> block) {
    // One block per toast id; a second registration replaces the first.
    actionConformDic_[toastId] = std::move(block);
}

void PelhamManager::removeActionConformBlock(const std::string& toastId) { actionConformDic_.erase(toastId); }

void PelhamManager::showActionConfirmDialogAnd(const std::string& toastId, const std::string& confirmText) {
    // The dialog may outlive the manager, so its callbacks hold a weak pointer. The facade is
    // looked up again when the user answers.
    std::weak_ptr<PelhamManager> weak = weak_from_this();
    auto answer = [weak, toastId](bool ok) {
        auto ps = sharedPSInstance();
        // The action is reported before the toast is cleaned. Cancel skips the action but still
        // cleans the toast.
        if (ps && ok) ps->actionPerformed(toastId);
        if (ps) ps->cleaned(toastId);
        auto self = weak.lock();
        if (!self) return;
        auto it = self->actionConformDic_.find(toastId);
        if (it == self->actionConformDic_.end()) return;
        // Runs for either answer. The copy keeps the function alive if the block removes or
        // replaces its own entry while running. Since the entry stays, it runs again at the next
        // answer until removeActionConformBlock is called.
        auto block = it->second;  // it stays in the dictionary
        if (block) block();
    };
    // The first callback answers yes, the second no; swapping them would perform the action on
    // Cancel.
    DefaultUIAlertViewHandler::showAlertView(
        confirmText, std::nullopt, localized("Cancel"), localized("Ok"), [answer] { answer(true); },
        [answer] { answer(false); });
}

// Name and type must both match: a name listed as Bool is refused when an Int is to be written. To
// let rules change another setting, add it to allowedSettings with its exact type.
bool PelhamManager::settingAllowed(const std::string& key, PresentSettingType type) const {
    for (const auto& [name, t] : allowedSettings())
        if (name == key && t == type) return true;
    pelham_log::write("setting not on the allowed list: " + key);
    return false;
}

bool PelhamManager::changeBoolSettingValueOnlyDefault(const std::string& key, bool value, bool) {
    // The list is checked before the catalogue, so a refused key never reaches the stored
    // settings. The Int, String and Long versions follow the same order.
    if (!settingAllowed(key, PresentSettingType::Bool)) return false;
    return writeSetting(key, platform::Value(value));
}

bool PelhamManager::changeIntSettingValueOnlyDefault(const std::string& key, int32_t value, bool) {
    if (!settingAllowed(key, PresentSettingType::Int)) return false;
    return writeSetting(key, platform::Value(value));
}

bool PelhamManager::changeStringSettingValueOnlyDefault(const std::string& key, const std::string& value, bool) {
    if (!settingAllowed(key, PresentSettingType::String)) return false;
    return writeSetting(key, platform::Value(value));
}

bool PelhamManager::changeLongSettingValueOnlyDefault(const std::string& key, int64_t value, bool) {
    if (!settingAllowed(key, PresentSettingType::Long)) return false;
    return writeSetting(key, platform::Value(value));
}

// --- pages ------------------------------------------------------------------------

bool PelhamManager::lauchLocalController(const std::string& name) {
    // Only the names of routes outside data may open; nothing is pushed over a page of the same route.
    auto route = Navigator::named(name, true);
    return route && Navigator::launch(*route);
}

// The token request is the page's own business.
bool PelhamManager::openUrlWebTitleRequestToken(const std::string& url, const std::string& title, bool) {
    return Navigator::open(route::PresentationWeb{url, title});
}

// --- host information ------------------------------------------------------------------

std::optional<std::string> PelhamManager::getStringSetting(const std::string& key) {
    // An unknown name and a value of another type look the same to the caller: no text here, and 0
    // or false in the number and flag getters below.
    const platform::Value v = readSetting(key);
    return v.isString() ? v.stringValue() : std::optional<std::string>();
}

int32_t PelhamManager::getIntSetting(const std::string& key) {
    const platform::Value v = readSetting(key);
    return v.isNumber() ? v.intValue() : 0;
}

int64_t PelhamManager::getLongSetting(const std::string& key) {
    const platform::Value v = readSetting(key);
    return v.isNumber() ? v.integerValue() : 0;
}

bool PelhamManager::getBoolSetting(const std::string& key) {
    const platform::Value v = readSetting(key);
    // The number test comes first, so text such as "true" reads as false.
    return v.isNumber() && v.boolValue();
}

std::optional<std::string> PelhamManager::getAuthToken() { return CalderFeatureExecutor::getToken(); }

std::optional<int64_t> PelhamManager::getFirstInstallTimestamp() {
    const auto date = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLoadZuviTime);
    // The fraction is cut off, so 1234.9 gives 1234. Without a stored date the result is 0, not an
    // empty optional.
    return date ? static_cast<int64_t>(std::trunc(*date)) : 0;
}

// The condition text is not used; the point id decides. "help" shows while the feedback message
// count is above 0, "market" follows its stored flag, and other points may show.
bool PelhamManager::canPointSelfShowAnd(const std::string& pointId, const std::string&) {
    if (pointId == "help") return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackMessageCount) > 0;
    if (pointId == "market") return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPelhamGuidePointMarket);
    return true;
}

// A holder without an extension id may always show. Otherwise the facade must have at least one
// static toast for that extension point, so this host answer itself asks the facade and is false
// before start-up.
bool PelhamManager::canPointHolderShowAndAnd(const std::string&, const std::string&, const std::string& extensionId) {
    if (extensionId.empty()) return true;
    auto ps = sharedPSInstance();
    if (!ps) return false;
    const auto toasts = ps->getExtensionStaticToastAndKeyName(extensionId);
    return toasts && !toasts->empty();
}

void PelhamManager::saveToUsageWithDictionaryAndUsagePath(const platform::Value::Dictionary& record,
                                                          const std::string& usagePath) {
    // The arguments change places here: the usage record takes the path first, then the values.
    DialerUsageRecord::recordpathValues(usagePath, record);
}
