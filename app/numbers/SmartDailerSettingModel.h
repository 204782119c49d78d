#pragma once
// The smart-dial settings: dialling suggestions, automatic IP dialling, the user's
// roaming switch, the resident area code, the Chinese carrier and the SIM and network
// operator codes (MCC+MNC). They live in user defaults (every write is synchronised);
// gaps are filled from the SIM or, without a usable SIM, from the preferred language.
// Every change is pushed into the number core through the PhoneNumber façade.
//
// A change of the SIM code or of the resident area code renormalises the contacts'
// numbers on the renormalisation thread; those changes run one after another, in the
// order they were made. Safe to use from any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/numbers/RuleModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"

class PhoneNumber;

// Posted (no object, no payload) on the changing thread when the stored SIM code changed.
inline constexpr const char* N_CARRIER_CHANGED = "N_CARRIER_CHANGED";

class SmartDailerSettingModel {
public:
    static constexpr const UserDefaultsKeyBool& kSmartDialAdviceKey = UserDefaultsCatalogue::kIsSmartDailAdvice;
    static constexpr const UserDefaultsKeyBool& kAutoDialKey = UserDefaultsCatalogue::kIsAutoDailIp;
    static constexpr const UserDefaultsKeyBool& kRoamingKey = UserDefaultsCatalogue::kIsSetRoming;
    static constexpr const UserDefaultsKeyText& kAreaCodeKey = UserDefaultsCatalogue::kNumberAreaCode;
    static constexpr const UserDefaultsKeyText& kChinaCarrierKey = UserDefaultsCatalogue::kCurrentChinaCarrier;
    static constexpr const UserDefaultsKeyText& kSimMncKey = UserDefaultsCatalogue::kCurrentSimMnc;
    static constexpr const UserDefaultsKeyText& kNetworkMncKey = UserDefaultsCatalogue::kCurrentNetworkMnc;
    // Set when the SIM's operator code differs from the one seen before; the dialling
    // assistant reads and clears it.
    static constexpr const UserDefaultsKeyBool& kSimChangedKey = UserDefaultsCatalogue::kIsSimChanged;
    // The SIM operator code seen at the last check.
    static constexpr const UserDefaultsKeyText& kLastSimSeenKey = UserDefaultsCatalogue::kLastSeenSimMnc;
    // The version of the number rules that wrote the stored normalised forms.
    static constexpr const UserDefaultsKeyInt& kNumberRulesVersionKey = UserDefaultsCatalogue::kNumberRulesVersion;
    // A new settings object on every call; all objects see the same stored values.
    static std::shared_ptr<SmartDailerSettingModel> settings();
    SmartDailerSettingModel();

    // Remembers the SIM's operator code and sets IS_SIM_CHANGED when it differs from the one
    // seen before; the first SIM seen, and no SIM (or one without a code), set nothing.
    static void checkSimChange();

    // Whether the SIM is Chinese: computed once, then refreshed only by setSimMnc.
    static bool isChinaSim();
    static void cacheIsChinaSim();
    // Forgets the cached answer (tests).
    static void resetChinaSimCacheForTesting();

    bool isSmartDialAdviceEnabled() const;
    void setSmartDialAdviceEnabled(bool enabled);
    bool isAutoDialEnabled() const;
    void setAutoDialEnabled(bool enabled);
    bool isRoaming() const;
    void setRoaming(bool roaming);
    std::optional<std::string> residentAreaCode() const;
    void setResidentAreaCode(const std::optional<std::string>& code);
    std::string currentChinaCarrier() const;
    void setCurrentChinaCarrier(const std::string& name);
    std::string simMnc() const;
    void setSimMnc(const std::optional<std::string>& code);
    std::string networkMnc() const;
    void setNetworkMnc(const std::optional<std::string>& code);
    void setSimMncWithNonHeadingPlusCountryCode(const std::string& callingCode);
    bool isInternationalRoaming() const;
    int smartDialProfileIDBySim() const;
    std::vector<std::shared_ptr<RuleModel>> smartDialProfileRulesBySim() const;
    std::string countryNameWithTwoCharsBySim() const;
    std::string mccMncByPreferredLanguage() const;
    static std::string countryMccByCountryNameOfTwoChars(const std::string& code);
    void reportEnabledVoipRulesToAnalyticManager() const;

    // Renormalises the stored numbers when the number rules changed since the
    // version stored (none stored: the first rules); the version is stored once
    // that renormalisation has finished, so an interrupted one runs again at the
    // next launch. Returns whether one was started.
    static bool renormaliseIfRulesChanged();

    // Waits until every renormalisation started so far has finished (tests, shutdown).
    static void waitForRenormalisation();

private:
    std::shared_ptr<PhoneNumber> phoneNumber_;
};
