/*
 * Hands number questions and settings on to one number layer, reached by a pointer fetched once.
 * Attribution takes a longer path: the text's length is judged first, the layer is asked only when
 * it suffices, and the answer then passes through a translation memo kept per thread. Set-up
 * configures the layer before stored forms may be derived again, so those steps must keep their
 * order.
 */
#include "app/numbers/PhoneNumber.h"

#include <functional>

#include "app/numbers/MagicUltis.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"

namespace {

// The number layer is made once and never destroyed: reached without copying its share.
MagicUltis* layer() {
    // The temporary share ends with this statement, so the pointer stays valid only because the
    // layer keeps a share of its own for good.
    static MagicUltis* const instance = MagicUltis::instance().get();
    return instance;
}

// Fewer than 3 characters (a character takes at most 3 bytes; longer texts are not measured).
bool isShort(const std::string& number) {
    // Length is judged in UTF-16 units. Under 3 bytes there cannot be 3 units, and 9 bytes hold at
    // least 3, so only sizes 3 to 8 are counted: two characters of 3 bytes each make 6 bytes but 2
    // units, hence short.
    return number.size() < 3 || (number.size() < 9 && platform::text::utf16Length(number) < 3);
}

// Two texts of the core translated; their translations are looked up again only when
// the language may have changed (a key press asks for them).
std::string translated(std::string text) {
    // 5 and 13 are the lengths of "Local" and "Local service", so nearly every other text leaves
    // after a size check. The numbers must change together with the two texts.
    if (text.size() != 5 && text.size() != 13) return text;
    const bool local = text == "Local";
    if (!local && text != "Local service") return text;
    struct Translations {
        uint64_t generation = 0;
        // Tells a thread's first use apart from a stored generation that happens to be 0.
        bool made = false;
        std::string local, service;
    };
    // One memo per thread needs no lock. A language change reaches a thread when it next asks for
    // one of the two texts.
    thread_local Translations t;
    // Read before the look-ups: texts of an older language are looked up again.
    const uint64_t generation = platform::Localization::generation();
    if (!t.made || t.generation != generation) {
        t.local = platform::Localization::localizedString("Local", "");
        t.service = platform::Localization::localizedString("Local service", "");
        // Stores the number read before the look-ups. If the language moves from generation 4 to 5
        // during them, 4 is kept and the next call looks up again; reading it afresh here could
        // mark old texts as current.
        t.generation = generation;
        t.made = true;
    }
    return local ? t.local : t.service;
}

// Attribution texts: nothing for short numbers.
std::optional<std::string> attribution(const PhoneNumber::Number& number, const std::function<std::string()>& ask) {
    // A missing or short number returns before the layer is asked. An empty answer from the layer
    // still comes back as a present, empty text, which callers can tell from nothing.
    if (!number || isShort(*number)) return std::nullopt;
    return translated(ask());
}

}  // namespace

std::shared_ptr<PhoneNumber> PhoneNumber::sharedInstance() {
    // The holder is never freed, so the object stays usable even while other statics are destroyed
    // at exit.
    static auto* shared = new std::shared_ptr<PhoneNumber>(std::make_shared<PhoneNumber>());
    return *shared;
}

std::string PhoneNumber::getNormalizedNumberOf(const Number& number) {
    return sharedInstance()->getNormalizedNumber(number);
}

std::string PhoneNumber::getCNnormalNumberOf(const Number& number) {
    return sharedInstance()->getCNnormalNumber(number);
}

void PhoneNumber::setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(const std::string& simMnc,
                                                                         const std::string& networkMnc,
                                                                         const std::string& residentAreaCode,
                                                                         bool roaming) {
    layer()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(simMnc, networkMnc, residentAreaCode, roaming);
    // Forms stored by a build with other number rules are derived again.
    SmartDailerSettingModel::renormaliseIfRulesChanged();
}

std::string PhoneNumber::getNormalizedNumber(const Number& number) { return layer()->getNormalizedNumber(number); }
std::string PhoneNumber::getNormalizedNumberAccordingNetwork(const Number& number) {
    return layer()->getNormalizedNumberAccordingNetwork(number);
}
std::string PhoneNumber::getCNnormalNumber(const Number& number) { return layer()->getCNnormalNumber(number); }
std::string PhoneNumber::getOriginalNumber(const Number& number) { return layer()->getOriginalNumber(number); }
std::string PhoneNumber::getAttrAreacodeByNumber(const Number& number) {
    return layer()->getAttrAreacodeByNumber(number);
}
std::string PhoneNumber::getSimCountryName() { return layer()->getSimCountryName(); }
std::string PhoneNumber::getAreaCountryInfo() { return layer()->getAreaCountryInfo(); }
std::string PhoneNumber::getCountryNameOf2Chars(const std::string& mccMnc) {
    return layer()->getCountryCodeByMnc(mccMnc);
}
std::string PhoneNumber::getMccByCountryCodeWithLeadingPlus(const std::string& callingCode) {
    return layer()->getMccByCountryCode(callingCode);
}
std::string PhoneNumber::getMainOperateByMnc(const std::string& mccMnc) { return layer()->getMainOperateByMnc(mccMnc); }
void PhoneNumber::setSimOperationCode(const Number& mccMnc) { layer()->setSimOperationCode(mccMnc); }
void PhoneNumber::setNetworkOperationCode(const Number& mccMnc) { layer()->setNetworkOperationCode(mccMnc); }
void PhoneNumber::setAreaCode(const Number& areaCode) { layer()->setAreaCode(areaCode); }
void PhoneNumber::setRoaming(bool roaming) { layer()->setRoaming(roaming); }
bool PhoneNumber::getRoaming() { return layer()->getRoaming(); }
std::vector<std::shared_ptr<ProfileModel>> PhoneNumber::getProfileByOperCode(const std::string& mccMnc) {
    return layer()->getProfileByOperCode(mccMnc);
}
std::vector<std::shared_ptr<RuleModel>> PhoneNumber::getRulesByProfileId(int profileId) {
    // No answer from the layer becomes an empty list, so callers cannot tell it from a profile
    // without rules; the suggestions below keep that difference.
    return layer()->getProfileByRule(profileId).value_or(std::vector<std::shared_ptr<RuleModel>>{});
}
std::shared_ptr<ProfileModel> PhoneNumber::getProfile(int profileId) { return layer()->getProfile(profileId); }
std::shared_ptr<ProfileModel> PhoneNumber::getActiveProfile() { return layer()->getActiveProfile(); }
void PhoneNumber::setActiveProfile(int profileId) { layer()->setActiveProfile(profileId); }
void PhoneNumber::addProfile(const std::shared_ptr<ProfileModel>& profile) { layer()->addProfile(profile); }
void PhoneNumber::removeProfile(const std::shared_ptr<ProfileModel>& profile) { layer()->removeProfile(profile); }

std::optional<std::vector<std::shared_ptr<RuleModel>>>
PhoneNumber::getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(const Number& number, bool autoDial,
                                                                                    bool smartDialAdvice, bool roaming,
                                                                                    bool internationalRoaming) {
    return layer()->getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(
        number, autoDial, smartDialAdvice, roaming, internationalRoaming);
}

std::optional<std::string> PhoneNumber::getNumberAttribution(const Number& number) {
    return getNumberAttributionWithType(number, 1);
}

std::optional<std::string> PhoneNumber::getNumberAttributionWithType(const Number& number, int type) {
    // The lambda holds the arguments by reference, which is sound because attribution runs it
    // before returning and does not keep it.
    return attribution(number, [&] { return layer()->getNumberAttrWithType(number, type); });
}

std::optional<std::string> PhoneNumber::getNumberAttribution_WithOutConsideringPersonExistWithType(const Number& number,
                                                                                                   int type) {
    return attribution(number,
                       [&] { return layer()->getNumberAttr_WithOutConsidertingPersonExistWithType(number, type); });
}

// One layer call serves both results. The guard measures the typed text, not its normalised form:
// "12" gets a normalised form but no attribution, "10086" gets both, and a missing number leaves
// both unset.
PhoneNumber::DialPadAttribution PhoneNumber::getDialPadAttribution(const Number& typed) {
    DialPadAttribution out;
    if (!typed) return out;
    const bool attribute = !isShort(*typed);
    MagicUltis::DialPadForms forms = layer()->getDialPadForms(*typed, attribute);
    out.normalized = std::move(forms.normalized);
    if (attribute) out.attribution = translated(std::move(forms.attribution));
    return out;
}

// The comparison is exact and case-sensitive, so an empty answer or "CN" counts as not China.
bool PhoneNumber::isCNSim() { return getSimCountryName() == "cn"; }
