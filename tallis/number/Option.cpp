#include "tallis/number/Option.h"

#include <mutex>

#include "tallis/number/PhoneRuleManager.h"

namespace tallis {

Option::Option() = default;
Option::~Option() = default;

OptionHolder* Option::getInstance() {
    // Created once, thread-safe, and never destroyed: other threads may still
    // read the options while the process exits.
    static OptionHolder* holder = new OptionHolder{new Option()};
    return holder;
}

OperatorInfo Option::getSimOperatorInfo() const {
    std::shared_lock lock(mutex_);
    return sim_[setIndex(simMode_)];
}

OperatorInfo Option::getNetworkOperatorInfo() const {
    std::shared_lock lock(mutex_);
    return network_[setIndex(simMode_)];
}

void Option::setSimOperatorInfo(const OperatorInfo& info) { store(Side::Sim, info, getSimMode() == 2 ? 2 : 1); }

void Option::setSimOperatorInfo(const OperatorInfo& info, int simMode) { store(Side::Sim, info, simMode); }

void Option::setNetworkOperatorInfo(const OperatorInfo& info) {
    store(Side::Network, info, getSimMode() == 2 ? 2 : 1);
}

void Option::setNetworkOperatorInfo(const OperatorInfo& info, int simMode) { store(Side::Network, info, simMode); }

void Option::store(Side side, const OperatorInfo& info, int simMode) {
    if (simMode != 1 && simMode != 2) return;
    // The rule look-ups run before the record's lock is taken: the rule manager
    // has a lock of its own and reads these options.
    OperatorInfo record;
    record.operatorCode = info.operatorCode;
    record.isoCode = PhoneRuleManager::getInstance()->getRuleByMcc(info.operatorCode)->getIsoCode();
    record.areaCode = stripTrunkPrefix(record.isoCode, info.areaCode);
    std::unique_lock lock(mutex_);
    (side == Side::Sim ? sim_ : network_)[setIndex(simMode)] = std::move(record);
}

void Option::setRoaming(bool roaming) {
    std::unique_lock lock(mutex_);
    roaming_[setIndex(simMode_)] = roaming;
}

int Option::getRoaming() const {
    std::shared_lock lock(mutex_);
    return roaming_[setIndex(simMode_)] ? 1 : 0;
}

int Option::getSimMode() const {
    std::shared_lock lock(mutex_);
    return simMode_;
}

void Option::resetForTesting() {
    std::unique_lock lock(mutex_);
    for (int i = 0; i < 2; ++i) {
        network_[i] = OperatorInfo();
        sim_[i] = OperatorInfo();
        roaming_[i] = false;
    }
    simMode_ = 1;
}

std::string stripTrunkPrefix(const std::string& isoCode, const std::string& areaCode) {
    const std::string trunk = PhoneRuleManager::getInstance()->getRuleByCountry(isoCode)->getTrunkPrefix();
    if (areaCode.compare(0, trunk.size(), trunk) == 0) return areaCode.substr(trunk.size());
    return areaCode;
}

}  // namespace tallis
