#pragma once
// The process-wide dial-rule store: the profiles in insertion order and the id
// of the active one; factory of profiles, rules and dial methods; lookups by
// operator code and by country; and the collection of the rules that apply to
// one number (default profile, then active, then custom).
//
// Thread safety: profiles are rebuilt from a background thread (a SIM change)
// while other threads collect rules, so the list and the active id are guarded
// by the store's lock. Profiles and rules are handed out as std::shared_ptr and
// stay valid while held, also after they were replaced in the store.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

#include "tallis/number/DialMethod.h"
#include "tallis/number/DialRule.h"
#include "tallis/number/RuleProfile.h"

namespace tallis {

class IPhoneNumber;

inline constexpr int kDefaultProfileId = 10101;
inline constexpr int kCustomProfileId = 10102;

class RuleProfileManager {
public:
    RuleProfileManager();
    RuleProfileManager(const RuleProfileManager&) = delete;
    RuleProfileManager& operator=(const RuleProfileManager&) = delete;

    // The process-wide store, created empty on first use and never destroyed.
    static RuleProfileManager* getInstance();

    static std::unique_ptr<ProfileInfo> createProfileInfo(const std::string& name, const std::string& region,
                                                          const std::string& description, const std::string& author);
    static std::unique_ptr<IRuleProfile> createRuleProfile(std::unique_ptr<ProfileInfo> info);
    static std::unique_ptr<IDialRule> createDialRule(const std::string& name, const std::string& description,
                                                     int romaingType, int destinationType);
    static std::unique_ptr<IDialMethod> createDialMethod(const std::string& serviceNumber,
                                                         const std::string& transformFormat);

    // Takes the first profile with the same id out of the list, then appends this one.
    void addProfile(RuleProfilePtr profile);
    // Takes the first profile with the profile's id out of the list.
    void removeProfile(const IRuleProfile* profile);
    void removeProfile(int id);

    RuleProfilePtr getProfile(int id) const;
    RuleProfilePtr getDefaultProfile() const;
    RuleProfilePtr getCustomProfile() const;
    RuleProfilePtr getActiveProfile() const;
    void setActiveProfile(int id);
    int getActiveProfileId() const;
    // Every profile, in list order.
    std::vector<RuleProfilePtr> getProfiles() const;

    // Appends every profile that lists the code's decimal value, once, in list order.
    void getProfilesByOperatorCode(const std::string& operatorCode, std::vector<RuleProfilePtr>& out) const;
    // Appends every profile with an operator code of that MCC (46000 → 460,
    // 460001 → 460), once, in list order.
    void getProfilesByCountryCode(int mcc, std::vector<RuleProfilePtr>& out) const;

    // Appends the rules that apply to the number: the default profile's (their
    // source set to 1), the active profile's, then the custom profile's (source 2).
    void getRules(const IPhoneNumber* number, std::vector<DialRulePtr>& out) const;

    // Empties the store and clears the active id.
    void resetForTesting();

private:
    RuleProfilePtr findLocked(int id) const REQUIRES_SHARED(mutex_);

    mutable platform::SharedMutex mutex_;
    std::vector<RuleProfilePtr> profiles_ GUARDED_BY(mutex_);
    int activeProfileId_ GUARDED_BY(mutex_) = 0;
};

}  // namespace tallis
