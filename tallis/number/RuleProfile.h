#pragma once
// Dial-rule profiles: a profile is a list of dial rules with a description
// (ProfileInfo) that names the operator codes it serves. The default profile
// (10101) applies to every SIM, the custom profile (10102) holds the user's own
// rules, and each carrier has a profile of its own.
//
// Thread safety: a profile is usually built by one thread and then only read;
// its rule list is guarded anyway, so that reads never see a half-added rule.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

#include "tallis/number/DialRule.h"

namespace tallis {

class IPhoneNumber;

class ProfileInfo {
public:
    ProfileInfo(const std::string& name, const std::string& region, const std::string& description,
                const std::string& author);

    // Appends the decimal value of the code text, read as strtol reads it
    // ("46002" → 46002, "46002ab" → 46002, "" → 0), even when already listed.
    void addOperatorCode(const std::string& code);

    const std::vector<int>& getOperatorCodes() const { return operatorCodes; }
    const std::string& getName() const { return name; }
    const std::string& getRegion() const { return region; }
    const std::string& getDescription() const { return description; }
    const std::string& getAuthor() const { return author; }

    std::vector<int> operatorCodes;
    std::string name;
    std::string region;
    std::string description;
    std::string author;
};

class IRuleProfile {
public:
    explicit IRuleProfile(std::unique_ptr<ProfileInfo> info);
    virtual ~IRuleProfile();
    IRuleProfile(const IRuleProfile&) = delete;
    IRuleProfile& operator=(const IRuleProfile&) = delete;

    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    const ProfileInfo* getInfo() const { return info_.get(); }

    // The first rule with the id, or null.
    DialRulePtr findRule(int id) const;
    // Appends a rule; the profile shares its ownership from then on.
    void addRule(DialRulePtr rule);
    // A copy of the rule list, in insertion order.
    std::vector<DialRulePtr> getRules() const;
    // Appends to out, in list order, every rule whose roaming condition and then
    // destination condition (with an empty pattern) hold for the number under the
    // process-wide engine options. The enabled flag is not consulted.
    void getMatchingRules(const IPhoneNumber* number, std::vector<DialRulePtr>& out) const;

private:
    int id_ = 0;
    std::unique_ptr<ProfileInfo> info_;
    mutable platform::Mutex mutex_;
    std::vector<DialRulePtr> rules_ GUARDED_BY(mutex_);
};

class RuleProfile : public IRuleProfile {
public:
    using IRuleProfile::IRuleProfile;
};

using RuleProfilePtr = std::shared_ptr<IRuleProfile>;

}  // namespace tallis
