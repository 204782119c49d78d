/*
 * Keeps the profiles in one list, finds them by id, operator code or country, and gathers the
 * rules for a number. A profile is built through the factories, given its id and then added; the
 * active one is held only as an id and looked up in the list at each use. Queries take the lock
 * shared, changes take it exclusively. Rule collection looks up its three profiles under the lock,
 * releases it, and then lets each profile filter its own rules.
 */
#include "tallis/number/RuleProfileManager.h"

#include <algorithm>
#include <cstdlib>

namespace tallis {

namespace {

bool listsCode(const IRuleProfile& profile, int code) {
    const ProfileInfo* info = profile.getInfo();
    // A profile without info lists no codes, so it is not found by operator code.
    if (!info) return false;
    const auto& codes = info->getOperatorCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Splits off the MCC by the size of the value: up to five digits drop the last two, six drop
// three, so 310260 gives 310. An int keeps no leading zeros, so "00101" is held as 101 and gives
// 1.
int mccOf(int code) { return code < 100000 ? code / 100 : code / 1000; }

bool servesCountry(const IRuleProfile& profile, int mcc) {
    const ProfileInfo* info = profile.getInfo();
    if (!info) return false;
    const auto& codes = info->getOperatorCodes();
    return std::any_of(codes.begin(), codes.end(), [mcc](int code) { return mccOf(code) == mcc; });
}

void appendMatching(const RuleProfilePtr& profile, const IPhoneNumber* number, int source,
                    std::vector<DialRulePtr>& out) {
    if (!profile) return;
    // Entries before this index were in the list already and must keep their source.
    const size_t from = out.size();
    profile->getMatchingRules(number, out);
    if (source == 0) return;
    // The rules are shared with the profile, not copied, so the source stays on them after this
    // call.
    for (size_t i = from; i < out.size(); ++i) out[i]->setSource(source);
}

}  // namespace

RuleProfileManager::RuleProfileManager() = default;

RuleProfileManager* RuleProfileManager::getInstance() {
    // Never destroyed: other threads may still collect rules while the process exits.
    static RuleProfileManager* instance = new RuleProfileManager();
    return instance;
}

std::unique_ptr<ProfileInfo> RuleProfileManager::createProfileInfo(const std::string& name, const std::string& region,
                                                                   const std::string& description,
                                                                   const std::string& author) {
    return std::make_unique<ProfileInfo>(name, region, description, author);
}

std::unique_ptr<IRuleProfile> RuleProfileManager::createRuleProfile(std::unique_ptr<ProfileInfo> info) {
    return std::make_unique<RuleProfile>(std::move(info));
}

std::unique_ptr<IDialRule> RuleProfileManager::createDialRule(const std::string& name, const std::string& description,
                                                              int romaingType, int destinationType) {
    return std::make_unique<DialRule>(name, description, romaingType, destinationType);
}

std::unique_ptr<IDialMethod> RuleProfileManager::createDialMethod(const std::string& serviceNumber,
                                                                  const std::string& transformFormat) {
    return std::make_unique<DialMethod>(serviceNumber, transformFormat);
}

void RuleProfileManager::addProfile(RuleProfilePtr profile) {
    if (!profile) return;
    platform::WriterLock lock(mutex_);
    // The id must be set before this call: a profile still at the initial 0 takes the place of
    // another at 0. Replacing a profile moves it to the end of the list.
    const int id = profile->getId();
    auto found = std::find_if(profiles_.begin(), profiles_.end(), [id](const auto& p) { return p->getId() == id; });
    if (found != profiles_.end()) profiles_.erase(found);
    profiles_.push_back(std::move(profile));
}

void RuleProfileManager::removeProfile(const IRuleProfile* profile) {
    if (profile) removeProfile(profile->getId());
}

void RuleProfileManager::removeProfile(int id) {
    platform::WriterLock lock(mutex_);
    auto found = std::find_if(profiles_.begin(), profiles_.end(), [id](const auto& p) { return p->getId() == id; });
    if (found != profiles_.end()) profiles_.erase(found);
}

// Takes no lock itself, so that a caller can do several look-ups under one hold.
RuleProfilePtr RuleProfileManager::findLocked(int id) const {
    for (const auto& profile : profiles_) {
        if (profile->getId() == id) return profile;
    }
    return nullptr;
}

RuleProfilePtr RuleProfileManager::getProfile(int id) const {
    platform::ReaderLock lock(mutex_);
    return findLocked(id);
}

RuleProfilePtr RuleProfileManager::getDefaultProfile() const { return getProfile(kDefaultProfileId); }

RuleProfilePtr RuleProfileManager::getCustomProfile() const { return getProfile(kCustomProfileId); }

RuleProfilePtr RuleProfileManager::getActiveProfile() const {
    platform::ReaderLock lock(mutex_);
    return findLocked(activeProfileId_);
}

void RuleProfileManager::setActiveProfile(int id) {
    platform::WriterLock lock(mutex_);
    // The id is not checked against the list: until a profile with it is added, getActiveProfile
    // gives null and getRules passes over it.
    activeProfileId_ = id;
}

int RuleProfileManager::getActiveProfileId() const {
    platform::ReaderLock lock(mutex_);
    return activeProfileId_;
}

std::vector<RuleProfilePtr> RuleProfileManager::getProfiles() const {
    platform::ReaderLock lock(mutex_);
    return profiles_;
}

void RuleProfileManager::getProfilesByOperatorCode(const std::string& operatorCode,
                                                   std::vector<RuleProfilePtr>& out) const {
    // Read as addOperatorCode reads it, so both sides compare as the same int; an empty text asks
    // for 0.
    const int code = static_cast<int>(std::strtol(operatorCode.c_str(), nullptr, 10));
    platform::ReaderLock lock(mutex_);
    for (const auto& profile : profiles_) {
        if (listsCode(*profile, code)) out.push_back(profile);
    }
}

void RuleProfileManager::getProfilesByCountryCode(int mcc, std::vector<RuleProfilePtr>& out) const {
    platform::ReaderLock lock(mutex_);
    for (const auto& profile : profiles_) {
        if (servesCountry(*profile, mcc)) out.push_back(profile);
    }
}

void RuleProfileManager::getRules(const IPhoneNumber* number, std::vector<DialRulePtr>& out) const {
    RuleProfilePtr defaults, active, custom;
    {
        // One consistent view of the store; the conditions are tested outside its lock.
        platform::ReaderLock lock(mutex_);
        defaults = findLocked(kDefaultProfileId);
        active = findLocked(activeProfileId_);
        custom = findLocked(kCustomProfileId);
    }
    appendMatching(defaults, number, 1, out);
    // Source 0 makes appendMatching leave these rules with the source they already carry.
    appendMatching(active, number, 0, out);
    appendMatching(custom, number, 2, out);
}

void RuleProfileManager::resetForTesting() {
    platform::WriterLock lock(mutex_);
    profiles_.clear();
    activeProfileId_ = 0;
}

}  // namespace tallis
