/*
 * Joins the loaded presentation set, the history records, the configuration updater and the host's
 * delegates behind one shared object. Its state belongs to the main thread: operations that change
 * it, such as setNewPresentations(), post themselves there, while lookups such as
 * getPresentations() refuse elsewhere and give a neutral answer. A mutex guards only the instance
 * slot and the server address. Page reports go to the toast found by its id, which updates its
 * history and may call back to set the clean type; action events go to the toasts the set names as
 * concerned.
 */
#include "app/presentation/PresentationSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include "platform/base/Mutex.h"

#include "app/presentation/GuidePointsToast.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PelhamReachability.h"
#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentAction.h"
#include "app/presentation/PresentConfigUpdater.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentToastFactory.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/PresentationDelegates.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Device.h"

namespace {

// A function-local static is built at its first use, so the accessors work even during the static
// initialisation of other files.
platform::Mutex& instanceMutex() {
    static platform::Mutex m;
    return m;
}
std::shared_ptr<PresentationSystem>& instanceSlot() {
    static std::shared_ptr<PresentationSystem> instance;
    return instance;
}
// Hands out a reference, so callers must hold instanceMutex() for as long as they use it.
std::string& serverSlot() {
    static std::string address = "https://pelham.invalid";
    return address;
}

// Off the main thread an operation with a result answers nothing and says so.
bool refusedOffMain(const char* operation) {
    // True tells the caller to return its neutral value at once. Posting to the main queue, as the
    // operations without a result do, could not give the caller its answer in time.
    if (platform::isMainThread()) return false;
    pelham_log::write(std::string(operation) + " called off the main thread: no answer");
    return true;
}

}  // namespace

// The instance is built under the lock so that two threads cannot create two. Its constructor, and
// whatever that creates, must therefore not call sharedInstance(): the slot is still empty at that
// point.
std::shared_ptr<PresentationSystem> PresentationSystem::sharedInstance() {
    platform::MutexLock lock(instanceMutex());
    if (!instanceSlot()) instanceSlot() = std::make_shared<PresentationSystem>();
    return instanceSlot();
}

void PresentationSystem::resetForTesting() {
    // Declared before the lock and so destroyed after it: if this is the last reference, the old
    // instance is torn down with the mutex already released and may use it again.
    std::shared_ptr<PresentationSystem> old;
    platform::MutexLock lock(instanceMutex());
    old.swap(instanceSlot());
}

std::string PresentationSystem::builtInServerAddress() {
    platform::MutexLock lock(instanceMutex());
    return serverSlot();
}

void PresentationSystem::setBuiltInServerAddress(const std::string& address) {
    platform::MutexLock lock(instanceMutex());
    serverSlot() = address;
}

PresentationSystem::PresentationSystem()
    : presentHistories(std::make_shared<PresentHistoryManager>()), updater(std::make_shared<PresentConfigUpdater>()) {
    // A stored 0 means that no first use has been recorded; once the time is written, later starts
    // keep it.
    if (PresentHistoryManager::getFirstUsedTime() == 0)
        PresentHistoryManager::setFirstUsedTime(static_cast<int32_t>(std::floor(platform::Clock::now())));
}

// --- loading ----------------------------------------------------------------------

void PresentationSystem::presentationInitialize() {
    // Off the main thread the call posts itself and returns before the work is done. The captured
    // shared pointer keeps the system alive until then, which needs an instance owned by a
    // shared_ptr, as sharedInstance() makes it. The other posting operations below work the same
    // way.
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this()] { self->presentationInitialize(); });
        return;
    }
    updater->loadLocalConfigAndUpdate();
}

void PresentationSystem::presentationUpdate() {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this()] { self->presentationUpdate(); });
        return;
    }
    updater->fetchRemoteConfig();
}

void PresentationSystem::checkUpdateFile() {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this()] { self->checkUpdateFile(); });
        return;
    }
    updater->checkRemoteConfig();
}

void PresentationSystem::downloadConfigFileWithBlock(std::function<void(bool)> block) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), block] { self->downloadConfigFileWithBlock(block); });
        return;
    }
    updater->onlyDownloadConfigFileWithBlock(std::move(block));
}

void PresentationSystem::setUpdateStatus(bool updating) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), updating] { self->setUpdateStatus(updating); });
        return;
    }
    isUpdating = updating;
}

// Off the main thread the answer is false whatever the state, so a false there does not prove that
// no update is running.
bool PresentationSystem::getUpdateStatus() const {
    if (refusedOffMain("getUpdateStatus")) return false;
    return isUpdating;
}

void PresentationSystem::saveData() {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this()] { self->saveData(); });
        return;
    }
    presentHistories->save();
}

// Replaces the set as a whole. Whoever still holds the old pointer keeps the old set, and after a
// null the lookups find nothing.
void PresentationSystem::setNewPresentations(std::shared_ptr<Presentations> p) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), p] { self->setNewPresentations(p); });
        return;
    }
    presents = std::move(p);
}

std::shared_ptr<Presentations> PresentationSystem::getPresentations() const {
    if (refusedOffMain("getPresentations")) return nullptr;
    return presents;
}

// Unlike the lookups around it, this one answers on any thread.
std::shared_ptr<PresentHistoryManager> PresentationSystem::getHistoryManager() const { return presentHistories; }

// --- host values ------------------------------------------------------------------

std::string PresentationSystem::storagePath() const {
    // An empty result means that no host is attached; callers test for it before they build or
    // delete paths.
    auto driver = actionDriverDelegate();
    return driver ? driver->storagePath() : std::string();
}

std::string PresentationSystem::configFileName() const {
    // The fixed name serves both when no host is attached and when the host gives none.
    if (auto driver = actionDriverDelegate())
        if (auto name = driver->configFileName()) return *name;
    return "presentation_ios.xml";
}

std::string PresentationSystem::getServer() const {
    // The host's address wins; the built-in one is read under the instance mutex.
    if (auto driver = actionDriverDelegate())
        if (auto url = driver->serverURL()) return *url;
    return builtInServerAddress();
}

std::string PresentationSystem::getLocale() const {
    // "zh_CN", "zh_Hans_CN", "en_US@calendar=..." -> language and country.
    std::string id = platform::Device::localeIdentifier();
    // Without an '@' find() gives npos, and substr() then keeps the whole identifier.
    id = id.substr(0, id.find('@'));
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one past the end so that the last part is pushed as well.
    for (size_t i = 0; i <= id.size(); ++i) {
        if (i == id.size() || id[i] == '_' || id[i] == '-') {
            parts.push_back(id.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string language = parts.empty() ? std::string() : parts[0];
    std::string country;
    // Takes the first part after the language that looks like a region: two letters or three
    // digits. "zh_Hans_CN" skips "Hans" for its four letters and ends as "zh-cn", "es_419" ends as
    // "es-419", and "zh_Hans" has no region and ends as "zh".
    for (size_t i = 1; i < parts.size() && country.empty(); ++i) {
        const std::string& p = parts[i];
        // The casts matter because isalpha() is undefined for a negative char, which a byte
        // outside ASCII can be.
        bool letters = p.size() == 2 && std::isalpha(static_cast<unsigned char>(p[0])) &&
                       std::isalpha(static_cast<unsigned char>(p[1]));
        bool digits = p.size() == 3 && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (letters || digits) country = p;
    }
    std::string locale = country.empty() ? language : language + "-" + country;
    return pelham_text::lowercase(locale);
}

std::optional<std::string> PresentationSystem::getAuthToken() const {
    auto info = nativeAppInfoDelegate();
    // Nothing stands both for a missing host and for a host without a token.
    return info ? info->getAuthToken() : std::nullopt;
}

// --- network ----------------------------------------------------------------------

NetworkState PresentationSystem::getNetworkState() const {
    // Codes 1 to 4 count as mobile and 5 as Wi-Fi, in a result ordered Wi-Fi first, then mobile.
    // Any other code, like 0, gives neither.
    const int code = PelhamReachability::network();
    if (code == 0) {
        pelham_log::write("No network connection");
        return {false, false};
    }
    if (code >= 1 && code <= 4) {
        pelham_log::write("Using 3G network");
        return {false, true};
    }
    if (code == 5) {
        pelham_log::write("Using Wi-Fi network");
        return {true, false};
    }
    return {false, false};
}

// The requirement uses the codes of a toast's ensureNetwork. 4 passes even without a connection,
// while 0, which an unknown configuration word produces, falls to the default and never passes.
bool PresentationSystem::meetNetworkWithWifiMobileIfNeeded(bool wifi, bool mobile, int requirement) {
    switch (requirement) {
    case 4: return true;
    case 3: return wifi || mobile;
    case 1: return wifi;
    case 2: return mobile;
    default: return false;
    }
}

// --- lookups ----------------------------------------------------------------------

bool PresentationSystem::getToastConditions(PresentToastKind kind) const {
    if (refusedOffMain("getToastConditions")) return false;
    return presents && !PresentToastFactory::needQuiet(kind);
}

std::shared_ptr<PresentToast> PresentationSystem::oneToastOfKind(PresentToastKind kind, const char* operation) const {
    if (refusedOffMain(operation)) return nullptr;
    // A true answer also proves that presents is set, which the dereference below relies on.
    if (!getToastConditions(kind)) return nullptr;
    return presents->findToastByClassNameAndKey(kind, nullptr);
}

std::shared_ptr<PresentToast> PresentationSystem::getToolbarToast() const {
    return oneToastOfKind(PresentToastKind::Toolbar, "getToolbarToast");
}
std::shared_ptr<PresentToast> PresentationSystem::getDummyToast() const {
    return oneToastOfKind(PresentToastKind::Dummy, "getDummyToast");
}
std::shared_ptr<PresentToast> PresentationSystem::getBackgroundImageToast() const {
    return oneToastOfKind(PresentToastKind::BackgroundImage, "getBackgroundImageToast");
}
std::shared_ptr<PresentToast> PresentationSystem::getFreecallHangupToast() const {
    return oneToastOfKind(PresentToastKind::FreecallHangup, "getFreecallHangupToast");
}

std::optional<PresentationSystem::ToastList> PresentationSystem::getExtensionStaticToastAndKeyName(
    const std::string& extensionPoint) const {
    // Nothing is answered off the main thread, without a loaded set or in a quiet period.
    if (refusedOffMain("getExtensionStaticToastAndKeyName")) return std::nullopt;
    if (!getToastConditions(PresentToastKind::ExtensionStatic)) return std::nullopt;
    return presents->findToastsByClassNameAndKey(PresentToastKind::ExtensionStatic, &extensionPoint);
}

std::shared_ptr<PresentToast> PresentationSystem::getToastByFeatureId(const std::string& toastId) const {
    if (refusedOffMain("getToastByFeatureId")) return nullptr;
    return presents ? presents->findToastByFeatureId(toastId) : nullptr;
}

// Both sides must agree: a toast that has left the loaded set gives false even if its record still
// says it is showing.
bool PresentationSystem::isToastExistWithToastId(const std::string& toastId) const {
    if (refusedOffMain("isToastExistWithToastId")) return false;
    if (!getToastByFeatureId(toastId)) return false;
    auto history = presentHistories->getHistoryWithFeatureId(toastId);
    return history && history->getIsShown();
}

// -1 means no record, or a call off the main thread; 0 is a real count from a record.
int PresentationSystem::getPresentTimesWithToastId(const std::string& toastId) const {
    if (refusedOffMain("getPresentTimesWithToastId")) return -1;
    auto history = presentHistories->getHistoryWithFeatureId(toastId);
    return history ? history->getAlreadyPresentTimes() : -1;
}

void PresentationSystem::setNotShowAgainWithToastIdAnd(const std::string& toastId, bool notAgain) {
    if (!platform::isMainThread()) {
        platform::runOnMain(
            [self = shared_from_this(), toastId, notAgain] { self->setNotShowAgainWithToastIdAnd(toastId, notAgain); });
        return;
    }
    // Sets the field directly rather than through setIsClearAndSave(), so no save is asked for
    // here; saveData() asks for one. Passing false lifts an earlier mark, and without a record the
    // call changes nothing.
    if (auto history = presentHistories->getHistoryWithFeatureId(toastId)) history->isClear = notAgain;
}

std::optional<std::string> PresentationSystem::getPresentImagePath(const std::string& toastId) const {
    if (refusedOffMain("getPresentImagePath")) return std::nullopt;
    auto history = presentHistories->getHistoryWithFeatureId(toastId);
    return history ? history->imagePath : std::nullopt;
}

std::optional<std::string> PresentationSystem::getDownloadFilePath(const std::string& toastId) const {
    if (refusedOffMain("getDownloadFilePath")) return std::nullopt;
    auto history = presentHistories->getHistoryWithFeatureId(toastId);
    return history ? history->filePath : std::nullopt;
}

// --- guide points -----------------------------------------------------------------

std::shared_ptr<PresentToast> PresentationSystem::guidePointsToast() const {
    // No quiet test for guide points.
    return presents ? presents->findToastByClassNameAndKey(PresentToastKind::GuidePoints, nullptr) : nullptr;
}

int PresentationSystem::getGuidePointNumber(const std::string& key) const {
    if (refusedOffMain("getGuidePointNumber")) return 0;
    // Casting a null pointer gives null, so a missing set, a missing toast and a toast of another
    // class all end in the fallback 0.
    auto toast = std::dynamic_pointer_cast<GuidePointsToast>(guidePointsToast());
    return toast ? toast->getGuidePointNumber(key) : 0;
}

int PresentationSystem::getGuidePointType(const std::string& key) const {
    if (refusedOffMain("getGuidePointType")) return -1;
    auto toast = std::dynamic_pointer_cast<GuidePointsToast>(guidePointsToast());
    // The fallback is -1 here, not 0 as for the number.
    return toast ? toast->getGuidePointType(key) : -1;
}

void PresentationSystem::getGuidePointClicked(const std::string& key) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), key] { self->getGuidePointClicked(key); });
        return;
    }
    if (auto toast = std::dynamic_pointer_cast<GuidePointsToast>(guidePointsToast())) toast->clicked(key);
}

void PresentationSystem::getGuidePointShown(const std::string& key) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), key] { self->getGuidePointShown(key); });
        return;
    }
    if (auto toast = std::dynamic_pointer_cast<GuidePointsToast>(guidePointsToast())) toast->shown(key);
}

// --- reports ----------------------------------------------------------------------

void PresentationSystem::shown(const std::string& toastId) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), toastId] { self->shown(toastId); });
        return;
    }
    // An id that is not in the loaded set is ignored, so a late report for a replaced set leaves
    // history and statistics alone.
    if (auto toast = getToastByFeatureId(toastId)) toast->onToastShown();
}

void PresentationSystem::closed(const std::string& toastId) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), toastId] { self->closed(toastId); });
        return;
    }
    if (auto toast = getToastByFeatureId(toastId)) toast->onToastCleared(present_event::kToastClosed);
}

void PresentationSystem::cleaned(const std::string& toastId) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), toastId] { self->cleaned(toastId); });
        return;
    }
    // The code chooses the rule: kToastCleaned makes onToastCleared() test "afterclean", which
    // closed() does not.
    if (auto toast = getToastByFeatureId(toastId)) toast->onToastCleared(present_event::kToastCleaned);
}

void PresentationSystem::clicked(const std::string& toastId) { clickedAnd(toastId, false); }

void PresentationSystem::actionPerformed(const std::string& toastId) { clickedAnd(toastId, true); }

// Both entry points above end here and differ only in the flag: false for a tap, true for an
// action reported as performed. A toast without an action ignores either.
void PresentationSystem::clickedAnd(const std::string& toastId, bool confirmed) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), toastId, confirmed] { self->clickedAnd(toastId, confirmed); });
        return;
    }
    auto toast = getToastByFeatureId(toastId);
    if (toast && toast->action) toast->action->onClickAnd(toast, confirmed);
}

void PresentationSystem::webPageOpenedWithUrl(const std::string& url) {
    actionPerformedAnd(present_event::kPageLoaded, platform::Value(platform::Value::Array{platform::Value(url)}));
}

void PresentationSystem::webPageLoadedWithUrl(const std::string& url) {
    actionPerformedAnd(present_event::kPageOpened, platform::Value(platform::Value::Array{platform::Value(url)}));
}

// Passes an event to the toasts that the loaded set names as concerned by the code and its info.
// Each of them files its statistics item, but only those showing can be closed or go on to their
// next action.
void PresentationSystem::actionPerformedAnd(int code, const platform::Value& info) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), code, info] { self->actionPerformedAnd(code, info); });
        return;
    }
    if (!presents) return;
    auto concerned = presents->getMeetActionToastsAnd(code, info);
    if (!concerned) return;
    // A close below may lead the host to report back and change the list: walk a copy.
    for (const auto& toast : *concerned) {
        toast->addStatisticItem(code);
        // Goes by the history record, so it sees at once when an earlier close() in this loop led
        // to a toast being reported as cleared.
        if (!toast->isShowing()) continue;
        // Recorded before any close(): a host that reports back during that call sets the code
        // again through onToastCleared(), and that later value stays.
        cleanType = code;
        // Fetched anew for each toast, since the host is held weakly and may go away between two
        // of them.
        auto driver = actionDriverDelegate();
        // Bit 2, "afterclose", reacts to kClose alone.
        if (toast->clearRuleSupported(2) && code == present_event::kClose && driver) driver->close(toast->toastId);
        if (toast->action) {
            // Bit 1 closes the toast on the one code its action waits for. With a clearRule of 3
            // either condition closes it, and with 4 neither does.
            if (toast->clearRuleSupported(1) && code == toast->action->cleanAcknowledge && driver)
                driver->close(toast->toastId);
            // Runs whether or not the toast was closed just above, and with the same code and
            // info.
            toast->action->autoPerformNextActionAnd(code, info);
        }
    }
}

void PresentationSystem::clickException(const std::shared_ptr<PresentToast>& toast) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), toast] { self->clickException(toast); });
        return;
    }
    // Recorded even when there is no host or no toast to close.
    cleanType = present_event::kClickException;
    if (auto driver = actionDriverDelegate(); driver && toast) driver->close(toast->toastId);
}

void PresentationSystem::setNewCleanType(int code) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), code] { self->setNewCleanType(code); });
        return;
    }
    // One value serves the whole system rather than each toast, so the last writer wins.
    cleanType = code;
}

void PresentationSystem::setNativeAppInfoDelegate(const std::shared_ptr<NativeAppInfoDelegate>& d) {
    if (!platform::isMainThread()) {
        // The captured pointer keeps the delegate alive while the post waits; after the assignment
        // below the system holds it only weakly, so the host must own it.
        platform::runOnMain([self = shared_from_this(), d] { self->setNativeAppInfoDelegate(d); });
        return;
    }
    nativeAppInfoDelegate_ = d;
}

void PresentationSystem::setActionDriverDelegate(const std::shared_ptr<ActionDriverDelegate>& d) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), d] { self->setActionDriverDelegate(d); });
        return;
    }
    actionDriverDelegate_ = d;
}

void PresentationSystem::setStatisticDelegate(const std::shared_ptr<PresentStatisticDelegate>& d) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), d] { self->setStatisticDelegate(d); });
        return;
    }
    statisticDelegate_ = d;
}

void PresentationSystem::setAllowedSettings(std::vector<std::pair<std::string, PresentSettingType>> allowed) {
    if (!platform::isMainThread()) {
        platform::runOnMain([self = shared_from_this(), allowed] { self->setAllowedSettings(allowed); });
        return;
    }
    // Replaces the whole list; nothing is merged with the earlier one.
    allowedSettings_ = std::move(allowed);
}

// Name and type must match as a pair, so a listed name asked for with another type is refused.
// Names are compared exactly, including letter case, and an empty list refuses everything.
bool PresentationSystem::isSettingAllowed(const std::string& name, PresentSettingType type) const {
    if (refusedOffMain("isSettingAllowed")) return false;
    return std::find(allowedSettings_.begin(), allowedSettings_.end(), std::make_pair(name, type)) !=
           allowedSettings_.end();
}
