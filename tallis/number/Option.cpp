/*
 * Keeps the operator records and the roaming switch for each SIM mode and answers dial-rule
 * conditions on roaming and destination from them. The operator setters complete a record through
 * the rule manager first, then put it in place under the writer lock and draw a new version. The
 * per-thread readers compare that version and copy a record again when it differs. The condition
 * tests take one snapshot of a mode's set and go on without the lock, because the rules and
 * numbers they call may read the options themselves.
 */
#include "tallis/number/Option.h"

#include "tallis/number/IPhoneNumber.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/PhoneRule.h"
#include "tallis/number/PhoneRuleManager.h"

namespace tallis {

namespace {
// Versions are drawn from one counter, so that a record remembered for one
// instance never passes for another's.
std::atomic<uint64_t> gOperatorVersions{0};
}  // namespace

Option::Option() { advanceVersion(); }
Option::~Option() = default;

// fetch_add returns the count before the increment, so the first version handed out is 1 and 0
// stays free for "nothing remembered yet". The release store pairs with the acquire load in
// operatorVersion.
void Option::advanceVersion() {
    operatorVersion_.store(gOperatorVersions.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

const OperatorInfo& Option::recordOfThread(Side side) const {
    struct Remembered {
        uint64_t version = 0;  // no instance has version 0
        OperatorInfo info;
    };
    // The slots belong to the thread, not to the instance, so a thread that alternates between two
    // instances copies again at each switch.
    thread_local Remembered remembered[2];
    Remembered& r = remembered[side == Side::Network ? 1 : 0];
    // If a store lands between this read and the copy, the newer record is kept under the older
    // version and the next call copies once more. In the reverse order an old record could be kept
    // under the new version and pass as current.
    const uint64_t version = operatorVersion();  // read before the record it covers
    if (r.version != version) {
        r.info = side == Side::Network ? getNetworkOperatorInfo() : getSimOperatorInfo();
        r.version = version;
    }
    return r.info;
}

const OperatorInfo& Option::simOperatorInfoOfThread() const { return recordOfThread(Side::Sim); }

const OperatorInfo& Option::networkOperatorInfoOfThread() const { return recordOfThread(Side::Network); }

OptionHolder* Option::getInstance() {
    // Created once, thread-safe, and never destroyed: other threads may still
    // read the options while the process exits.
    static OptionHolder* holder = new OptionHolder{new Option()};
    return holder;
}

OperatorInfo Option::getSimOperatorInfo() const {
    platform::ReaderLock lock(mutex_);
    return sim_[setIndex(simMode_)];
}

OperatorInfo Option::getNetworkOperatorInfo() const {
    platform::ReaderLock lock(mutex_);
    return network_[setIndex(simMode_)];
}

// getSimMode has released its reader lock before store asks for the writer lock, so the two are
// not nested.
void Option::setSimOperatorInfo(const OperatorInfo& info) { store(Side::Sim, info, getSimMode() == 2 ? 2 : 1); }

void Option::setSimOperatorInfo(const OperatorInfo& info, int simMode) { store(Side::Sim, info, simMode); }

void Option::setNetworkOperatorInfo(const OperatorInfo& info) { store(Side::Network, info, getSimMode() == 2 ? 2 : 1); }

void Option::setNetworkOperatorInfo(const OperatorInfo& info, int simMode) { store(Side::Network, info, simMode); }

void Option::store(Side side, const OperatorInfo& info, int simMode) {
    if (simMode != 1 && simMode != 2) return;
    // The rule look-ups run before the record's lock is taken: the rule manager
    // has a lock of its own and reads these options.
    OperatorInfo record;
    record.operatorCode = info.operatorCode;
    // The country is settled before the area code, because the trunk prefix to remove is looked up
    // by it. An isoCode filled in by the caller is ignored.
    record.isoCode = PhoneRuleManager::getInstance()->getRuleByMcc(info.operatorCode)->getIsoCode();
    record.areaCode = stripTrunkPrefix(record.isoCode, info.areaCode);
    platform::WriterLock lock(mutex_);
    (side == Side::Sim ? sim_ : network_)[setIndex(simMode)] = std::move(record);
    // Still under the writer lock, so a reader that sees the new version has to wait and can then
    // copy only the new record.
    advanceVersion();
}

// The version does not move here: it covers the operator records, not this switch.
void Option::setRoaming(bool roaming) {
    platform::WriterLock lock(mutex_);
    roaming_[setIndex(simMode_)] = roaming;
}

int Option::getRoaming() const {
    platform::ReaderLock lock(mutex_);
    return roaming_[setIndex(simMode_)] ? 1 : 0;
}

int Option::getSimMode() const {
    platform::ReaderLock lock(mutex_);
    return simMode_;
}

vl_handle* Option::initAttr(FILE* file, const std::string& indexPath) { return openAttributionData(file, indexPath); }

void Option::clearAttr() { closeAttributionData(); }

int Option::currentMode() const { return getSimMode() == 2 ? 2 : 1; }

// One lock covers all three copies, so they belong to the same moment. Mode 7, which store would
// refuse, reads the first set here.
Option::ModeSet Option::modeSet(int simMode) const {
    platform::ReaderLock lock(mutex_);
    const int i = setIndex(simMode);
    return ModeSet{sim_[i], network_[i], roaming_[i]};
}

int Option::roamingState(const ModeSet& set) {
    // Two empty codes are equal, so a new instance does not count as abroad.
    if (set.network.isoCode != set.sim.isoCode) return 0;
    if (set.sim.isoCode == "CN") return set.roaming ? 3 : 4;
    // Both records name the same country here.
    PhoneRuleManager* rules = PhoneRuleManager::getInstance();
    const std::string simMain = rules->getRuleByCountry(set.sim.isoCode)->getMainOperatorCode(set.sim.operatorCode);
    const std::string networkMain =
        rules->getRuleByCountry(set.network.isoCode)->getMainOperatorCode(set.network.operatorCode);
    if (simMain != networkMain) return 1;
    return set.roaming ? 3 : 4;
}

int Option::getRoamingState(int simMode) const { return roamingState(modeSet(simMode)); }

int Option::matchRoamingType(int romaingType) const { return matchRoamingType(romaingType, currentMode()); }

int Option::matchRoamingType(int romaingType, int simMode) const {
    if (romaingType == 8) return 1;
    const int state = getRoamingState(simMode);
    // Types 5 to 7 hold in state 4 and in the state four below the type: type 7 holds in states 3
    // and 4, type 5 in 1 and 4. Type 4 is compared as it is, so it does not hold abroad (state 0).
    if (romaingType >= 4 && state == 4) return 1;
    return state == (romaingType > 4 ? romaingType - 4 : romaingType) ? 1 : 0;
}

int Option::matchDestinationType(int destinationType, const IPhoneNumber* number, const std::string& prefix) const {
    return matchDestinationType(destinationType, number, prefix, currentMode());
}

int Option::matchDestinationType(int destinationType, const IPhoneNumber* number, const std::string& prefix,
                                 int simMode) const {
    if (!number) return 0;
    // Tested before the "+" check, so type 5 also accepts numbers without an international form.
    if (destinationType == 5) return 1;
    const std::string normalized = number->getNormalizedNumber();
    if (normalized.empty() || normalized[0] != '+') return 0;
    if (destinationType == 8) return normalized.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    const ModeSet set = modeSet(simMode);
    const PhoneRulePtr rule = number->getNumberRule();
    if (!rule) return 0;
    if (rule->getIsoCode() != set.sim.isoCode) return destinationType == 4 || destinationType == 6 ? 1 : 0;
    const std::string area = rule->getAreaCodeOf(normalized);
    // Without the emptiness test, a number that has no area code would match a SIM whose area code
    // is not set.
    const bool homeArea = !area.empty() && area == set.sim.areaCode;
    switch (destinationType) {
    // With the roaming switch off, type 7 is the exact opposite of type 0; with it on, every
    // number of the SIM's country qualifies.
    case 7:
        if (set.roaming) return 1;
        if (homeArea) return 0;
        return localByAttribution(set, rule.get(), number) == 0 ? 1 : 0;
    case 6: return set.network.isoCode != set.sim.isoCode ? 1 : 0;
    case 0: return homeArea ? 1 : localByAttribution(set, rule.get(), number);
    case 2: return 1;
    default: return 0;
    }
}

int Option::isLocalByAttribution(const IPhoneRule* rule, const IPhoneNumber* number) const {
    return isLocalByAttribution(rule, number, currentMode());
}

int Option::isLocalByAttribution(const IPhoneRule* rule, const IPhoneNumber* number, int simMode) const {
    return localByAttribution(modeSet(simMode), rule, number);
}

int Option::localByAttribution(const ModeSet& set, const IPhoneRule* rule, const IPhoneNumber* number) {
    if (!rule || !number) return 0;
    if (rule->isMobileInAreaRanges()) return 0;
    const std::string local = rule->getCountryCode() + set.sim.areaCode;
    // getAttributionAreaCode can be empty when nothing is found, and an empty text must not count
    // as a match.
    return !local.empty() && local == number->getAttributionAreaCode() ? 1 : 0;
}

void Option::resetForTesting() {
    platform::WriterLock lock(mutex_);
    for (int i = 0; i < 2; ++i) {
        network_[i] = OperatorInfo();
        sim_[i] = OperatorInfo();
        roaming_[i] = false;
    }
    simMode_ = 1;
    // Makes every thread drop the records it remembers from before the reset.
    advanceVersion();
}

std::string stripTrunkPrefix(const std::string& isoCode, const std::string& areaCode) {
    const PhoneRulePtr rule = PhoneRuleManager::getInstance()->getRuleByCountry(isoCode);
    // A PhoneRule removes the prefix itself; for other implementations the text is compared here,
    // so trunk "0" turns "010" into "10".
    if (const auto* plain = dynamic_cast<const PhoneRule*>(rule.get())) return plain->withoutTrunkPrefix(areaCode);
    const std::string trunk = rule->getTrunkPrefix();
    if (areaCode.compare(0, trunk.size(), trunk) == 0) return areaCode.substr(trunk.size());
    return areaCode;
}

}  // namespace tallis
