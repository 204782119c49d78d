/*
 * Keeps the dialling settings in user defaults and passes changes of them to the number core.
 * Reads prefer the stored value, then the code the SIM reports, then a code derived from the
 * preferred language. The settings objects hold no values of their own; what they share is the
 * defaults, the cached China-SIM answer and one serial queue. A change of SIM code or area code is
 * stored and queued under one lock, and the queue then hands it to the number core as part of a
 * renormalisation, so the stored value can be ahead of the core for a while.
 */
#include "app/numbers/SmartDailerSettingModel.h"

#include <map>

#include "app/foundation/DeviceSim.h"
#include "app/foundation/LanguageUtil.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/numbers/NumberContactsClient.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "tallis/number/PhoneRuleManager.h"

namespace {

// simCodes are the operator codes by which a SIM is recognised as this carrier's; code is the
// single one stored when the user picks the carrier by name.
struct CarrierRow {
    const char* name;
    std::vector<std::string> simCodes;
    const char* code;
};

const std::vector<CarrierRow>& carriers() {
    static const std::vector<CarrierRow> rows = {
        {"China Mobile", {"46000", "46002", "46007"}, "46000"},
        {"China Unicom", {"46001", "46006"}, "46001"},
        {"China Telecom", {"46003", "46005", "46099"}, "46003"},
    };
    return rows;
}

// The China-SIM cache: read from every thread, refreshed by setSimMnc.
platform::Mutex gChinaSimMutex;
// Tells "not yet computed" apart from a computed "not Chinese", which gChinaSim alone could not.
bool gChinaSimComputed GUARDED_BY(gChinaSimMutex) = false;
bool gChinaSim GUARDED_BY(gChinaSimMutex) = false;

// Check-and-store of the SIM code and of the area code with the queueing of their
// renormalisation, so that two threads changing a setting cannot both act on one stored
// value nor reach the engine in another order than they stored.
platform::Mutex gChangeMutex;

// Renormalisations run on one thread of their own, one after another in the order of the
// changes, so that a later change is never overtaken by an earlier one.
std::shared_ptr<platform::Queue> renormalisationQueue() {
    // The pointer is never deleted, so the queue is not torn down with the other statics and stays
    // usable for late callers.
    static auto* queue = new std::shared_ptr<platform::Queue>(platform::Queue::serial("renormalisation"));
    return *queue;
}

// The action does not run here: it is handed to the contacts client on the queue's thread, so a
// setter returns before its change has reached the number core.
void startRenormalisation(std::function<void()> action) {
    renormalisationQueue()->async(
        [action = std::move(action)] { platform::Client<NumberContactsClient>::get().renormalise(action); });
}

std::string stored(const UserDefaultsKeyText& key) { return UserDefaultsCatalogue::read(key).value_or(""); }

void storeString(const std::optional<std::string>& value, const UserDefaultsKeyText& key) {
    UserDefaultsCatalogue::write(key, value);
    UserDefaultsCatalogue::synchronize();
}

void storeBool(bool value, const UserDefaultsKeyBool& key) {
    UserDefaultsCatalogue::write(key, value);
    UserDefaultsCatalogue::synchronize();
}

}  // namespace

std::shared_ptr<SmartDailerSettingModel> SmartDailerSettingModel::settings() {
    return std::make_shared<SmartDailerSettingModel>();
}

SmartDailerSettingModel::SmartDailerSettingModel() : phoneNumber_(PhoneNumber::sharedInstance()) {}

// The lock is released before cacheIsChinaSim, which takes it itself. Two threads may therefore
// both compute the first answer, which costs time but gives each a stored result to read.
bool SmartDailerSettingModel::isChinaSim() {
    {
        platform::MutexLock lock(gChinaSimMutex);
        if (gChinaSimComputed) return gChinaSim;
    }
    cacheIsChinaSim();
    platform::MutexLock lock(gChinaSimMutex);
    return gChinaSim;
}

void SmartDailerSettingModel::cacheIsChinaSim() {
    // Computed before the lock is taken, so defaults and SIM are not read while other threads wait
    // for the cache. The first three digits decide: "46001" is Chinese, "310000" is not.
    bool china = platform::text::startsWith(settings()->simMnc(), "460");
    platform::MutexLock lock(gChinaSimMutex);
    gChinaSim = china;
    gChinaSimComputed = true;
}

void SmartDailerSettingModel::checkSimChange() {
    const std::string sim = DeviceSim::sim()->mccMnc();
    // Without a code the last seen one is kept, so taking a SIM out and putting the same one back
    // does not count as a change.
    if (sim.empty()) return;
    platform::MutexLock lock(gChangeMutex);
    const std::string seen = stored(kLastSimSeenKey);
    if (sim == seen) return;
    storeString(sim, kLastSimSeenKey);
    // With nothing seen before, "46000" is merely remembered; if "46001" follows at a later check,
    // the flag is set.
    if (!seen.empty()) storeBool(true, kSimChangedKey);
}

void SmartDailerSettingModel::resetChinaSimCacheForTesting() {
    platform::MutexLock lock(gChinaSimMutex);
    gChinaSimComputed = false;
    gChinaSim = false;
}

bool SmartDailerSettingModel::isSmartDialAdviceEnabled() const {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsSmartDailAdvice);
}

void SmartDailerSettingModel::setSmartDialAdviceEnabled(bool enabled) {
    storeBool(enabled, kSmartDialAdviceKey);
    // Switching the advice on activates the current SIM's profile; switching it off leaves the
    // active profile as it is.
    if (enabled) phoneNumber_->setActiveProfile(smartDialProfileIDBySim());
}

bool SmartDailerSettingModel::isAutoDialEnabled() const {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsAutoDailIp);
}

void SmartDailerSettingModel::setAutoDialEnabled(bool enabled) { storeBool(enabled, kAutoDialKey); }

bool SmartDailerSettingModel::isRoaming() const {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsSetRoming);
}

void SmartDailerSettingModel::setRoaming(bool roaming) {
    storeBool(roaming, kRoamingKey);
    phoneNumber_->setRoaming(roaming);
}

std::optional<std::string> SmartDailerSettingModel::residentAreaCode() const {
    return UserDefaultsCatalogue::read(kAreaCodeKey);
}

void SmartDailerSettingModel::setResidentAreaCode(const std::optional<std::string>& code) {
    platform::MutexLock lock(gChangeMutex);
    auto current = residentAreaCode();
    if (current && code && *current == *code) return;  // a nil stored code equals nothing
    storeString(code, kAreaCodeKey);
    auto phone = phoneNumber_;
    // The null code is passed on as well, so clearing the area code also renormalises. The number
    // core learns of the new code when the job runs, whereas residentAreaCode() returns it at
    // once.
    startRenormalisation([phone, code] { phone->setAreaCode(code); });
}

// A stored name wins over the SIM. Otherwise the SIM's code is looked up in the table: "46007"
// gives "China Mobile", and a code in no row gives an empty text.
std::string SmartDailerSettingModel::currentChinaCarrier() const {
    std::string name = stored(kChinaCarrierKey);
    if (!name.empty()) return name;
    std::string sim = DeviceSim::sim()->mccMnc();
    for (const auto& row : carriers())
        for (const auto& code : row.simCodes)
            if (code == sim) return row.name;
    return "";
}

void SmartDailerSettingModel::setCurrentChinaCarrier(const std::string& name) {
    // The name is stored even if the table does not know it; the operator codes then stay as they
    // were.
    storeString(name, kChinaCarrierKey);
    for (const auto& row : carriers()) {
        if (name == row.name) {
            setSimMnc(std::string(row.code));
            // Needed although setSimMnc sets the network code too: that method returns early when
            // the SIM code is already the stored one, and the network code might still differ.
            setNetworkMnc(std::string(row.code));
            return;
        }
    }
}

std::string SmartDailerSettingModel::simMnc() const {
    std::string code = stored(kSimMncKey);
    if (!code.empty()) return code;
    std::string sim = DeviceSim::sim()->mccMnc();
    using platform::text::startsWith;
    // A SIM code starting with "00" or "65535" is treated like a missing SIM, so the preferred
    // language supplies the code.
    if (sim.empty() || startsWith(sim, "00") || startsWith(sim, "65535")) return mccMncByPreferredLanguage();
    return sim;
}

std::string SmartDailerSettingModel::networkMnc() const {
    std::string code = stored(kNetworkMncKey);
    if (!code.empty()) return code;
    std::string sim = DeviceSim::sim()->mccMnc();
    if (sim.empty() || platform::text::startsWith(sim, "00")) return mccMncByPreferredLanguage();
    return sim;
}

void SmartDailerSettingModel::setSimMnc(const std::optional<std::string>& code) {
    // A null or empty code is ignored, so the stored SIM code cannot be cleared through this
    // method.
    if (!code || code->empty()) return;
    {
        // Stored code, network code and queued renormalisation change together, so that
        // concurrent changes reach the engine in the order they were stored.
        platform::MutexLock lock(gChangeMutex);
        // Setting the stored code again ends here: no renormalisation, no cache refresh and no
        // notification.
        if (*code == stored(kSimMncKey)) return;
        storeString(code, kSimMncKey);
        auto phone = phoneNumber_;
        std::string newCode = *code;
        auto action = [phone, newCode] {
            // The contact engine's city groups are rebuilt on their next use: nothing to drop here.
            phone->setSimOperationCode(newCode);
            // The profile is looked up when the job runs, from the SIM code stored at that moment,
            // and after the core has received its operator code.
            phone->setActiveProfile(SmartDailerSettingModel::settings()->smartDialProfileIDBySim());
        };
        // Takes no lock of its own, which is why it can be called while gChangeMutex is held.
        setNetworkMnc(code);
        startRenormalisation(std::move(action));
    }
    // Done after gChangeMutex is released, so observers may call the setters again. The cache is
    // refreshed before the notification, so observers see the new answer from isChinaSim(); the
    // queued renormalisation may still be running then.
    cacheIsChinaSim();
    platform::NotificationCenter::defaultCenter().post(N_CARRIER_CHANGED);
}

// A null or empty code is stored as an empty text, which networkMnc() reads as "not set", while
// the core is given the code the SIM reports.
void SmartDailerSettingModel::setNetworkMnc(const std::optional<std::string>& code) {
    storeString(code.value_or(""), kNetworkMncKey);
    std::string engineCode = code.value_or("");
    if (engineCode.empty()) engineCode = DeviceSim::sim()->mccMnc();
    phoneNumber_->setNetworkOperationCode(engineCode);
}

void SmartDailerSettingModel::setSimMncWithNonHeadingPlusCountryCode(const std::string& callingCode) {
    std::string mcc = phoneNumber_->getMccByCountryCodeWithLeadingPlus("+" + callingCode);
    // Builds a code that names the country but no real operator: 234 becomes "23400", while 310
    // and 311 take three zeros, as in "310000".
    std::string mnc = (mcc == "310" || mcc == "311") ? "000" : "00";
    setSimMnc(mcc + mnc);
    setNetworkMnc(mcc + mnc);
}

bool SmartDailerSettingModel::isInternationalRoaming() const {
    if (!isRoaming()) return false;
    // Countries are compared, not operator codes, so 46000 and 46001 count as the same place. The
    // user's roaming switch must be on as well.
    return phoneNumber_->getCountryNameOf2Chars(simMnc()) != phoneNumber_->getCountryNameOf2Chars(networkMnc());
}

int SmartDailerSettingModel::smartDialProfileIDBySim() const {
    auto profiles = phoneNumber_->getProfileByOperCode(simMnc());
    // -1 stands for no profile, whether the list is empty or its first entry is null; the first
    // profile wins if there are several.
    return profiles.empty() || !profiles.front() ? -1 : profiles.front()->ID;
}

std::vector<std::shared_ptr<RuleModel>> SmartDailerSettingModel::smartDialProfileRulesBySim() const {
    return phoneNumber_->getRulesByProfileId(smartDialProfileIDBySim());
}

std::string SmartDailerSettingModel::countryNameWithTwoCharsBySim() const {
    return phoneNumber_->getCountryNameOf2Chars(simMnc());
}

std::string SmartDailerSettingModel::mccMncByPreferredLanguage() const {
    // The table's keys are upper case, so "zh-Hans" has to become "ZH-HANS" before the lookup,
    // which then gives "46000". "en" gives "310000".
    std::string language = platform::text::toUpperAscii(LanguageUtil::getCurrentLanguage().value_or(""));
    if (language == "EN") return countryMccByCountryNameOfTwoChars("EN") + "000";
    return countryMccByCountryNameOfTwoChars(language) + "00";
}

// Keys are country codes as well as language tags, in upper case; a key not listed gives an empty
// text.
std::string SmartDailerSettingModel::countryMccByCountryNameOfTwoChars(const std::string& code) {
    static const std::map<std::string, std::string> kMcc = {
        {"US", "310"}, {"EN", "310"},    {"CN", "460"}, {"ZH-HANS", "460"}, {"TW", "466"}, {"ZH-HANT", "466"},
        {"HK", "454"}, {"MO", "455"},    {"GB", "234"}, {"EN-GB", "234"},   {"FR", "208"}, {"DE", "262"},
        {"SE", "240"}, {"FI", "244"},    {"RU", "250"}, {"DK", "238"},      {"ES", "214"}, {"IT", "222"},
        {"PT", "268"}, {"PT-PT", "268"}, {"NO", "242"}, {"BE", "206"},      {"AR", "722"}, {"BR", "724"},
        {"GR", "202"}, {"CH", "228"},
    };
    auto it = kMcc.find(code);
    return it == kMcc.end() ? "" : it->second;
}

void SmartDailerSettingModel::reportEnabledVoipRulesToAnalyticManager() const {
    // Nothing is logged unless the SIM is Chinese and the advice is on; after that one event goes
    // out for the feature and one for each enabled rule.
    if (!isChinaSim() || !isSmartDialAdviceEnabled()) return;
    auto manager = ZVAnalyticManager::sharedManager();
    manager->logEvent("EV_SMART_DIALER_ON");
    for (const auto& rule : smartDialProfileRulesBySim())
        if (rule && rule->isEnable)
            manager->logEventLabel("EV_SMART_DIALER_RULE_ON", "SMART_DIALER_RULE_NAME" + rule->name.value_or(""));
}

bool SmartDailerSettingModel::renormaliseIfRulesChanged() {
    platform::MutexLock lock(gChangeMutex);
    const int stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kNumberRulesVersion);
    // Any difference counts, not just a higher version. Until the queued job has stored the new
    // version, a further call queues another renormalisation.
    if (stored == tallis::kNumberRulesVersion) return false;
    // Stored only once the rows were rewritten: a launch that ends before tries again.
    renormalisationQueue()->async([] {
        // No action is passed, since no setting changed: the stored numbers are just recomputed
        // under the new rules.
        platform::Client<NumberContactsClient>::get().renormalise(nullptr);
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNumberRulesVersion, tallis::kNumberRulesVersion);
        UserDefaultsCatalogue::synchronize();
    });
    return true;
}

void SmartDailerSettingModel::waitForRenormalisation() {
    // The queue is serial, so an empty job gets its turn after those queued before it. Calling
    // this from a job on that queue would wait for itself.
    renormalisationQueue()->sync([] {});
}
