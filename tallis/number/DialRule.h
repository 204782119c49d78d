#pragma once
// A dial rule: one way of dialling a number, with a name, a roaming condition
// (romaingType), a destination condition (destinationType) and the dial method it
// applies. Rules belong to a profile (RuleProfile); the profile store hands them
// out as std::shared_ptr, so a collected rule stays valid while its holder keeps
// it, even when the profiles are rebuilt meanwhile.
//
// Thread safety: a rule is configured by its builder before it is added to a
// profile and only read afterwards; the one field written later, source (set by
// the rule collection of RuleProfileManager), is atomic.
#include <atomic>
#include <memory>
#include <string>

#include "tallis/number/DialMethod.h"

namespace tallis {

class IPhoneNumber;
class IRuleProfile;

class IDialRule {
public:
    IDialRule(const std::string& name, const std::string& description, int romaingType, int destinationType);
    virtual ~IDialRule();
    IDialRule(const IDialRule&) = delete;
    IDialRule& operator=(const IDialRule&) = delete;

    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int getRomaingType() const { return romaingType_; }
    int getDestinationType() const { return destinationType_; }
    const std::string& getDestinationPattern() const { return destinationPattern_; }
    bool getIsEnable() const { return isEnable_; }
    bool isEnable() const { return isEnable_; }
    void setEnable(bool enable) { isEnable_ = enable; }
    // The rule's own dial method, or null; the rule owns it.
    const IDialMethod* getDialMethod() const { return dialMethod_.get(); }
    void setDialMethod(std::unique_ptr<IDialMethod> method) { dialMethod_ = std::move(method); }
    int getDailruleType() const { return dailruleType_; }
    void setDailruleType(int type) { dailruleType_ = type; }
    // 1: collected from the default profile, 2: from the custom profile, else 0.
    int getSource() const { return source_.load(std::memory_order_relaxed); }
    void setSource(int source) { source_.store(source, std::memory_order_relaxed); }

    // The settings key of the user's switch for this rule: "rule" + id + "@" +
    // the profile's id ("rule2@10101").
    std::string getKey(const IRuleProfile& profile) const;
    // The text to dial: the number formatted through this rule's dial method,
    // the service number first when withServiceNumber is true. A rule without a
    // dial method formats with the number's own method.
    std::string getDialNumber(const IPhoneNumber& number, bool withServiceNumber) const;

private:
    int id_ = 0;
    std::string name_;
    std::string description_;
    int romaingType_ = 0;
    int destinationType_ = 0;
    std::string destinationPattern_;
    bool isEnable_ = true;
    std::unique_ptr<IDialMethod> dialMethod_;
    int dailruleType_ = 0;
    std::atomic<int> source_{0};
};

class DialRule : public IDialRule {
public:
    using IDialRule::IDialRule;
};

using DialRulePtr = std::shared_ptr<IDialRule>;

}  // namespace tallis
