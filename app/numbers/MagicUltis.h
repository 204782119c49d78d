#pragma once
// The number layer: the one object of the application that talks to the number core.
// It sets the core up (operator codes, resident area code, roaming, attribution data,
// built-in dial profiles, the active profile), ranks dialling suggestions, gives the
// forms and attribution texts of numbers and the profile, operator and country
// information for the settings screens. Texts cross into the core as UTF-8.
//
// Threads: set-up and the setters come from the start-up thread and the settings
// threads while numbers are normalised and attributed on many threads. The core guards
// its options, caches and stores; the layer's own no-suggestion lists and attribution
// file handle are guarded by the layer's lock.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

#include "app/numbers/ProfileModel.h"
#include "app/numbers/RuleModel.h"
#include "app/numbers/SearchResultModel.h"

namespace tallis {
class Option;
}

class MagicUltis {
public:
    using Number = std::optional<std::string>;
    using Rules = std::vector<std::shared_ptr<RuleModel>>;

    static std::shared_ptr<MagicUltis> instance();
    ~MagicUltis();

    void setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(const std::string& simMnc,
                                                                const std::string& networkMnc,
                                                                const std::string& residentAreaCode, bool roaming);

    // Suggestions for a number about to be called; nothing when none are to be offered.
    [[nodiscard]] std::optional<Rules> getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(
        const Number& number, bool autoDial, bool smartDialAdvice, bool roaming, bool internationalRoaming);
    std::shared_ptr<SearchResultModel> getRulelistWithRoming(const Number& number, bool roaming);
    bool isInNoSuggestionList(const std::string& number);
    Rules getAutoShowlistWithSmartWithOriginalNumber(const Rules& rules, bool smart, const std::string& typedNumber);
    Rules getAutoCondinatelistWithSmart(const Rules& rules, bool smart);

    std::string getNormalizedNumber(const Number& number);
    std::string getCNnormalNumber(const Number& number);
    std::string numberAfterRemoveAreaCode(const Number& number);
    std::string getNormalizedNumberAccordingNetwork(const Number& number);
    std::string getOriginalNumber(const Number& number);
    std::string getNumberAttrWithType(const Number& number, int type);
    std::string getNumberAttr_WithOutConsidertingPersonExistWithType(const Number& number, int type);
    std::string getAttrAreacodeByNumber(const Number& number);
    // The dial pad's question about a typed number, answered from one number object
    // judged by the network's country: its local or normalised form and, when
    // `attribute`, its attribution text of kind 1 (full) for a form beginning "+86",
    // of kind 3 (short) for any other (as getNumberAttr_WithOutConsidertingPersonExistWithType).
    struct DialPadForms {
        std::string normalized;
        std::string attribution;
    };
    DialPadForms getDialPadForms(const std::string& typed, bool attribute);

    std::vector<std::shared_ptr<ProfileModel>> getProfileByOperCode(const std::string& operatorCode);
    std::vector<std::shared_ptr<ProfileModel>> getProfileByCountryCode(const std::string& mcc);
    std::shared_ptr<ProfileModel> getProfile(int profileId);
    [[nodiscard]] std::optional<Rules> getProfileByRule(int profileId);
    std::shared_ptr<ProfileModel> getActiveProfile();
    void setActiveProfile(int profileId);
    void addProfile(const std::shared_ptr<ProfileModel>& profile);
    void removeProfile(const std::shared_ptr<ProfileModel>& profile);

    void setAreaCode(const Number& areaCode);
    void setRoaming(bool roaming);
    bool getRoaming();
    void setSimOperationCode(const Number& operatorCode);
    void setNetworkOperationCode(const Number& operatorCode);
    std::string getSimCountryName();
    std::string getAreaCountryInfo();
    std::string getMccByCountryCode(const std::string& callingCodeWithPlus);
    std::string getCountryCodeByMnc(const std::string& operatorCode);
    std::string getMainOperateByMnc(const std::string& operatorCode);

    void initAttr();
    void clearCache();

    // The built-in dial profiles.
    void setupInternalProfile();
    void setupProfileCustom();
    void setupProfileBrand();
    void setupChinaMobile();
    void setupChinaUnicom();
    void setupChinaTelecom();

    // Keys under which the operator codes are recorded in advancedSetting.plist.
    static constexpr const char* ADVANCED_SETTING_SIM_OPERATOR_CODE = "ADVANCED_SETTING_SIM_OPERATOR_CODE";
    static constexpr const char* ADVANCED_SETTING_NETWORK_OPERATOR_CODE = "ADVANCED_SETTING_NETWORK_OPERATOR_CODE";

    MagicUltis() = default;

private:
    // The user's switch of a rule: its key in user defaults, the rule's own flag by default.
    static bool userSwitch(const RuleModel& rule);

    platform::Mutex mutex_;
    FILE* fd_ GUARDED_BY(mutex_) = nullptr;
    std::vector<std::string> noSuggestEqual_ GUARDED_BY(mutex_);
    std::vector<std::string> noSuggestStart_ GUARDED_BY(mutex_);
    tallis::Option* option_ GUARDED_BY(mutex_) = nullptr;
};
