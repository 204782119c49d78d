#pragma once
// The number façade: the one object through which the application reaches the number
// layer (MagicUltis). Nearly every operation forwards to the shared MagicUltis; the
// attribution operations add a length guard and the translation of "Local" and
// "Local service". No state of its own; callable from any thread.
//
// Not to be confused with the number core's tallis::PhoneNumber, the number object.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/numbers/ProfileModel.h"
#include "app/numbers/RuleModel.h"

class PhoneNumber {
public:
    using Number = std::optional<std::string>;  // nil is nothing

    static std::shared_ptr<PhoneNumber> sharedInstance();
    static std::string getNormalizedNumberOf(const Number& number);  // class form
    static std::string getCNnormalNumberOf(const Number& number);    // class form

    void setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(const std::string& simMnc,
                                                                const std::string& networkMnc,
                                                                const std::string& residentAreaCode, bool roaming);
    std::string getNormalizedNumber(const Number& number);
    std::string getNormalizedNumberAccordingNetwork(const Number& number);
    std::string getCNnormalNumber(const Number& number);
    std::string getOriginalNumber(const Number& number);
    std::string getAttrAreacodeByNumber(const Number& number);
    std::string getSimCountryName();
    std::string getAreaCountryInfo();
    std::string getCountryNameOf2Chars(const std::string& mccMnc);
    std::string getMccByCountryCodeWithLeadingPlus(const std::string& callingCode);
    std::string getMainOperateByMnc(const std::string& mccMnc);
    void setSimOperationCode(const Number& mccMnc);
    void setNetworkOperationCode(const Number& mccMnc);
    void setAreaCode(const Number& areaCode);
    void setRoaming(bool roaming);
    bool getRoaming();
    std::vector<std::shared_ptr<ProfileModel>> getProfileByOperCode(const std::string& mccMnc);
    std::vector<std::shared_ptr<RuleModel>> getRulesByProfileId(int profileId);
    std::shared_ptr<ProfileModel> getProfile(int profileId);
    std::shared_ptr<ProfileModel> getActiveProfile();
    void setActiveProfile(int profileId);
    void addProfile(const std::shared_ptr<ProfileModel>& profile);
    void removeProfile(const std::shared_ptr<ProfileModel>& profile);
    std::optional<std::vector<std::shared_ptr<RuleModel>>>
    getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(const Number& number, bool autoDial,
                                                                           bool smartDialAdvice, bool roaming,
                                                                           bool internationalRoaming);

    // Attribution texts; nil for a number of fewer than 3 characters.
    [[nodiscard]] std::optional<std::string> getNumberAttribution(const Number& number);
    [[nodiscard]] std::optional<std::string> getNumberAttributionWithType(const Number& number, int type);
    [[nodiscard]] std::optional<std::string> getNumberAttribution_WithOutConsideringPersonExistWithType(
        const Number& number, int type);

    // What the dial pad asks about the typed number on every key press, from one number
    // object: its form by the network's country (getNormalizedNumberAccordingNetwork)
    // and its attribution of kind 1 (full text) when that form begins "+86", of kind 3
    // (short text) otherwise (getNumberAttribution_WithOutConsideringPersonExistWithType).
    struct DialPadAttribution {
        std::string normalized;
        std::optional<std::string> attribution;
    };
    DialPadAttribution getDialPadAttribution(const Number& typed);

    // Whether the SIM's country is China.
    bool isCNSim();
};
