/*
 * Puts the number core's global tables behind one application object: it hands the core the SIM,
 * network and roaming state, opens the attribution data, and turns core rules and profiles into
 * models. Setup has to run before suggestions are asked for, since it fills the profiles and the
 * no-suggestion lists. Lookups go through the core's number cache, which is cleared whenever
 * operator, area code or roaming changes, because cached answers depend on them. Suggestions take
 * the rules found for a number and filter them by the user's switches and by equal numbers. mutex_
 * guards the state changes, the lists and the attribution stream.
 */
#include "app/numbers/MagicUltis.h"

#include <cstdlib>
#include <cstring>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/numbers/NumberContactsClient.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "tallis/number/BuiltinProfiles.h"
#include "tallis/number/ChinaMobile.h"
#include "tallis/number/FormatPhoneNumber.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumberCache.h"
#include "tallis/number/PhoneRuleManager.h"
#include "tallis/number/RuleProfileManager.h"

namespace {

// The package's attribution data and the index the build makes of it.
constexpr const char* kAttributionDataFile = "numberAttr.img";
constexpr const char* kAttributionIndexFile = "numberAttr.idx";

tallis::Option& options() { return *tallis::Option::getInstance()->getInstancePointer(); }
tallis::RuleProfileManager& store() { return *tallis::RuleProfileManager::getInstance(); }
tallis::PhoneRuleManager& rules() { return *tallis::PhoneRuleManager::getInstance(); }

// A missing number and one without a dialable character both give the empty string, so callers
// need only one test.
std::string digits(const MagicUltis::Number& number) {
    return number ? tallis::FormatPhoneNumber::digitNumber(*number) : std::string();
}

bool belongsToContact(const std::string& number) {
    return platform::Client<NumberContactsClient>::get().contactOwning(number) > 0;
}

tallis::PhoneNumberPtr numberObject(const std::string& number, int type) {
    return tallis::getCachedPhoneNumber(number, type);
}

void recordOperatorCode(const std::string& code, const char* key) {
    AdvancedCalllog::addAdvancedSettingForKey(platform::Value(code), key);
}

std::vector<std::shared_ptr<ProfileModel>> profileModels(const std::vector<tallis::RuleProfilePtr>& profiles) {
    std::vector<std::shared_ptr<ProfileModel>> models;
    // Profiles without info convert to null and are left out, so the result holds no null but can
    // be shorter than the input.
    for (const auto& profile : profiles)
        if (auto model = toProfileModel(profile.get())) models.push_back(std::move(model));
    return models;
}

// Two unset numbers compare equal as well, so at most one rule without a number gets into a list.
bool sameNumber(const MagicUltis::Rules& taken, const RuleModel& model) {
    for (const auto& t : taken)
        if (t->number == model.number) return true;
    return false;
}

}  // namespace

std::shared_ptr<MagicUltis> MagicUltis::instance() {
    // The pointer is never deleted, so no static destructor runs clearCache at exit while another
    // thread may still be using the core.
    static auto* shared = new std::shared_ptr<MagicUltis>(std::make_shared<MagicUltis>());
    return *shared;
}

// The number cache and the attribution data belong to the core and not to one object, so the end
// of any instance clears them for all.
MagicUltis::~MagicUltis() { clearCache(); }

void MagicUltis::setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(const std::string& simMnc,
                                                                        const std::string& networkMnc,
                                                                        const std::string& residentAreaCode,
                                                                        bool roaming) {
    {
        // The block ends before initAttr is called, because that method takes mutex_ itself.
        platform::MutexLock lock(mutex_);
        option_ = &options();
        tallis::OperatorInfo sim, network;
        // The record is new, so with an empty argument the area code keeps its default and no
        // earlier value survives.
        if (!residentAreaCode.empty()) sim.areaCode = residentAreaCode;
        sim.operatorCode = simMnc;
        network.operatorCode = networkMnc;
        option_->setSimOperatorInfo(sim);
        option_->setNetworkOperatorInfo(network);
        option_->setRoaming(roaming);
        tallis::clearPhoneNumberCache();
    }
    // Recorded after the lock is released, so the settings store is not entered while mutex_ is
    // held.
    recordOperatorCode(simMnc, ADVANCED_SETTING_SIM_OPERATOR_CODE);
    recordOperatorCode(networkMnc, ADVANCED_SETTING_NETWORK_OPERATOR_CODE);
    initAttr();
    // The profiles must be in the store before the lookup by operator code at the end, or it would
    // find nothing to activate.
    setupInternalProfile();
    setupProfileCustom();
    setupProfileBrand();
    {
        platform::MutexLock lock(mutex_);
        // Assigned whole and not appended, so a repeated setup leaves no duplicates in the lists.
        noSuggestEqual_ = {"13800138000", "13800100166", "13800100309"};
        noSuggestStart_ = {"1258", "12520", "10193", "11808", "1259", "172", "179",
                           "197",  "200",   "300",   "400",   "600",  "700", "800"};
    }
    // The first profile found for the SIM becomes the active one; when none is found, this step
    // leaves the active profile as it is.
    auto profiles = instance()->getProfileByOperCode(simMnc);
    if (!profiles.empty()) setActiveProfile(profiles.front()->ID);
}

void MagicUltis::setupInternalProfile() { tallis::setupInternalProfile(store()); }
void MagicUltis::setupProfileCustom() { tallis::setupProfileCustom(store()); }
void MagicUltis::setupProfileBrand() {
    setupChinaMobile();
    setupChinaUnicom();
    setupChinaTelecom();
}
void MagicUltis::setupChinaMobile() { tallis::setupChinaMobile(store()); }
void MagicUltis::setupChinaUnicom() { tallis::setupChinaUnicom(store()); }
void MagicUltis::setupChinaTelecom() { tallis::setupChinaTelecom(store()); }

bool MagicUltis::isInNoSuggestionList(const std::string& number) {
    // Short numbers count as listed without an entry of their own, so "10086" gets no suggestions.
    if (platform::text::utf16Length(number) < 7) return true;
    platform::MutexLock lock(mutex_);
    // The exact numbers have to be tested before the mobile check, which would let "13800138000"
    // through as an ordinary mobile number.
    for (const auto& equal : noSuggestEqual_)
        if (number == equal) return true;
    // The prefixes stand for service and IP-call codes; some ("172", "197") are
    // mobile segments today, whose numbers do get suggestions.
    if (tallis::isChinaMobileNumber(number)) return false;
    for (const auto& start : noSuggestStart_)
        if (platform::text::startsWith(number, start)) return true;
    return false;
}

// Collects the rules the store offers for a number and gives each the number it would dial and the
// key of its switch. The result is null only for a missing or empty number; otherwise its list may
// be empty, but searchKey is set.
std::shared_ptr<SearchResultModel> MagicUltis::getRulelistWithRoming(const Number& number, bool roaming) {
    if (!number || number->empty()) return nullptr;
    auto phone = numberObject(*number, roaming ? 1 : 0);
    std::vector<tallis::DialRulePtr> collected;
    store().getRules(phone.get(), collected);
    auto result = std::make_shared<SearchResultModel>();
    for (const auto& rule : collected) {
        auto model = toRuleModel(rule.get());
        model->number = rule->getDialNumber(*phone, true);
        // A rule's key is formed with the profile it came from: source 1 is the default profile, 2
        // the custom one, anything else the active one. Without a profile the key stays unset and
        // userSwitch falls back to the rule's own setting.
        tallis::RuleProfilePtr profile = rule->getSource() == 1   ? store().getDefaultProfile()
                                         : rule->getSource() == 2 ? store().getCustomProfile()
                                                                  : store().getActiveProfile();
        if (profile) model->key = rule->getKey(*profile);
        result->searchResults.push_back(std::shared_ptr<RuleModel>(std::move(model)));
    }
    result->searchKey = phone->getNormalizedNumber();
    return result;
}

bool MagicUltis::userSwitch(const RuleModel& rule) {
    if (!rule.key) return rule.isEnable;
    // The rule's own isEnable goes along as the fallback for a switch the user has not touched.
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kDialRuleEnabled, *rule.key, rule.isEnable);
}

// Picks the rules that may be dialled without asking. Rules of the default profile are left out,
// and of several rules giving the same number the first stays, so the order of the models matters.
MagicUltis::Rules MagicUltis::getAutoCondinatelistWithSmart(const Rules& models, bool smart) {
    Rules result;
    if (!smart) return result;
    for (const auto& model : models) {
        if (model->source == 1 || !userSwitch(*model)) continue;
        if (!sameNumber(result, *model)) result.push_back(model);
    }
    return result;
}

MagicUltis::Rules MagicUltis::getAutoShowlistWithSmartWithOriginalNumber(const Rules& models, bool smart,
                                                                         const std::string& typedNumber) {
    const bool plus = platform::text::startsWith(typedNumber, "+");
    const std::string typedDigits = tallis::FormatPhoneNumber::digitNumber(typedNumber);
    Rules result;
    for (const auto& model : models) {
        // There are three grounds for an offer: the user's switch for a rule outside the default
        // profile, a default rule that changes the number, or the name "Direct Call", which no
        // switch can turn off. The second compares digits only: a rule giving "13812345678" for a
        // typed "138-1234-5678" changes nothing and is not offered.
        bool offered = (model->source != 1 && userSwitch(*model)) ||
                       (smart && model->source == 1 &&
                        tallis::FormatPhoneNumber::digitNumber(model->number.value_or("")) != typedDigits) ||
                       model->name == "Direct Call";
        if (!offered) continue;
        // Tested after the grounds above, so with a typed "+" it removes type 2 rules whatever
        // they were offered for, "Direct Call" included.
        if (plus && model->dailruleType == 2) continue;
        if (!sameNumber(result, *model)) result.push_back(model);
    }
    return result;
}

// Chooses between no suggestion, a single rule to dial and a list to choose from. No suggestion is
// nullopt; a returned list can still be empty once the filters have run, so callers have to handle
// both.
std::optional<MagicUltis::Rules> MagicUltis::getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(
    const Number& number, bool autoDial, bool smartDialAdvice, bool roaming, bool internationalRoaming) {
    if (!number || number->empty()) return std::nullopt;
    if (isInNoSuggestionList(*number)) return std::nullopt;
    if (!smartDialAdvice) return std::nullopt;
    // Not null here, because a missing or empty number has been turned away above.
    auto first = getRulelistWithRoming(number, roaming);
    // A search key without "+" means that the number did not resolve to an international form.
    // While roaming it gets a second try, read as if at home; otherwise there is no other reading
    // to try.
    if (!platform::text::startsWith(first->searchKey.value_or(""), "+")) {
        if (!roaming) return std::nullopt;
        auto second = getRulelistWithRoming(number, false);
        if (platform::text::startsWith(second->searchKey.value_or(""), "+"))
            return getAutoShowlistWithSmartWithOriginalNumber(second->resultsOf<RuleModel>(), true, *number);
        return std::nullopt;
    }
    auto candidates = getAutoCondinatelistWithSmart(first->resultsOf<RuleModel>(), true);
    const size_t n = candidates.size();
    // While roaming an empty list is not the end yet, since the home reading below may still add
    // rules.
    if (!roaming && n == 0) return std::nullopt;
    // Only a single candidate can be dialled without a choice. Two candidates, automatic dialling
    // switched off or international roaming all lead on to the list.
    if (n == 1 && autoDial && !internationalRoaming) return candidates;
    if (roaming) {
        auto second = getRulelistWithRoming(number, false);
        // When both readings give the same normalised number and no candidate was found, the
        // second has nothing new to offer.
        if (first->searchKey == second->searchKey && n == 0) return std::nullopt;
        // Appended behind the roaming rules, so where both readings give the same number the
        // filter keeps the roaming one.
        for (const auto& rule : second->searchResults) first->searchResults.push_back(rule);
    }
    return getAutoShowlistWithSmartWithOriginalNumber(first->resultsOf<RuleModel>(), true, *number);
}

std::string MagicUltis::getNormalizedNumber(const Number& number) {
    if (!number) return "";
    // Reduced first, so "138-1234-5678" and "13812345678" ask the cache for the same text.
    return tallis::getCachedNormalizedNumber(digits(number), 0);
}

std::string MagicUltis::getCNnormalNumber(const Number& number) {
    // A missing number is looked up as the empty text here, whereas the getters below return at
    // once.
    return numberObject(digits(number), 0)->getChinaNormalizedNumber();
}

std::string MagicUltis::numberAfterRemoveAreaCode(const Number& number) {
    if (!number) return "";
    return numberObject(digits(number), 0)->getLocalNumber();
}

std::string MagicUltis::getNormalizedNumberAccordingNetwork(const Number& number) {
    if (!number) return "";
    return numberObject(digits(number), 1)->getLocalOrNormalizedNumber();
}

std::string MagicUltis::getOriginalNumber(const Number& number) {
    std::string reduced = digits(number);
    // These service numbers skip the core and keep digits alone: "400-123-4567#1" gives
    // "40012345671", without the "#".
    if (platform::text::startsWith(reduced, "400") || platform::text::startsWith(reduced, "800")) {
        std::string bare;
        for (char c : reduced)
            if (c >= '0' && c <= '9') bare += c;
        return bare;
    }
    return numberObject(reduced, 0)->getLocalNumber();
}

std::string MagicUltis::getNumberAttrWithType(const Number& number, int type) {
    std::string reduced = digits(number);
    if (reduced.empty()) return "";
    // A contact's number is looked up with type 0, any other with type 1. The method below leaves
    // out the contacts query and uses type 1 throughout.
    bool contact = belongsToContact(reduced);
    return platform::text::trim(numberObject(reduced, contact ? 0 : 1)->getAttribution(type));
}

std::string MagicUltis::getNumberAttr_WithOutConsidertingPersonExistWithType(const Number& number, int type) {
    std::string reduced = digits(number);
    if (reduced.empty()) return "";
    return platform::text::trim(numberObject(reduced, 1)->getAttribution(type));
}

namespace {

// Whether neither end of the text can be white space, known from its bytes alone: each
// end is a printable ASCII character or one from U+4000 up (a Chinese text's ends),
// which no white space is. False leaves the question to the trimming.
bool hasPlainEnds(const std::string& text) {
    if (text.empty()) return true;
    auto printable = [](unsigned char c) { return c > 0x20 && c < 0x7F; };
    // Starting at E4 leaves out the ideographic space U+3000, whose bytes begin with E3, and the
    // spaces around U+2000, which begin with E2.
    auto highLead = [](unsigned char c) { return c >= 0xE4 && c <= 0xEF; };  // three bytes, U+4000 up
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (!printable(b[0]) && !highLead(b[0])) return false;
    if (printable(b[n - 1])) return true;
    // The last byte alone does not tell the character, so its three bytes are checked back to the
    // lead. U+4EAC ends in E4 BA AC and passes; U+3000 ends in E3 80 80, fails at the lead and is
    // left to the trimming.
    return n >= 3 && continuation(b[n - 1]) && continuation(b[n - 2]) && highLead(b[n - 3]);
}

}  // namespace

// Gives the dial pad both texts for what has been typed so far. With attribute false the
// attribution stays empty and is not looked up.
MagicUltis::DialPadForms MagicUltis::getDialPadForms(const std::string& typed, bool attribute) {
    DialPadForms out;
    // As FormatPhoneNumber::digitNumber, in a buffer the thread reuses from one key press to the next.
    thread_local std::string reduced;
    // As long as the input, so each write below stays inside the buffer: kept can never run ahead
    // of the character being read.
    reduced.resize(typed.size());
    char* kept = reduced.data();
    for (char c : typed) {
        *kept = c;  // written always, kept when it counts: no branch to mispredict
        // The condition adds 0 or 1, so a dropped character is overwritten by the next: "1-3"
        // leaves "13".
        kept += (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#';
    }
    // Cuts off what the loop left behind the last kept character, which can be a dropped one.
    reduced.resize(static_cast<size_t>(kept - reduced.data()));
    if (reduced.empty()) return out;  // nothing to judge: both empty
    if (!attribute) {
        out.normalized = numberObject(reduced, 1)->getLocalOrNormalizedNumber();
        return out;
    }
    // One lookup yields both texts, where separate getters would need two.
    tallis::DialPadForms forms = tallis::getCachedDialPadForms(reduced, 1);
    out.normalized = std::move(forms.localOrNormalized);
    out.attribution = std::move(forms.attribution);
    if (!hasPlainEnds(out.attribution)) platform::text::trimInPlace(out.attribution);
    return out;
}

std::string MagicUltis::getAttrAreacodeByNumber(const Number& number) {
    if (!number) return "";
    // The number goes to the core as given, without the reduction to digits used by the getters
    // above.
    return numberObject(*number, 0)->getAttributionAreaCode();
}

std::vector<std::shared_ptr<ProfileModel>> MagicUltis::getProfileByOperCode(const std::string& operatorCode) {
    std::vector<tallis::RuleProfilePtr> found;
    store().getProfilesByOperatorCode(operatorCode, found);
    return profileModels(found);
}

std::vector<std::shared_ptr<ProfileModel>> MagicUltis::getProfileByCountryCode(const std::string& mcc) {
    std::vector<tallis::RuleProfilePtr> found;
    // atoi gives 0 for a text that does not begin with a number, so such a code asks for country 0
    // and does not fail.
    store().getProfilesByCountryCode(std::atoi(mcc.c_str()), found);
    return profileModels(found);
}

std::shared_ptr<ProfileModel> MagicUltis::getProfile(int profileId) {
    if (profileId < 1) return nullptr;
    return toProfileModel(store().getProfile(profileId).get());
}

std::optional<MagicUltis::Rules> MagicUltis::getProfileByRule(int profileId) {
    if (profileId < 1) return std::nullopt;
    auto profile = store().getProfile(profileId);
    auto model = toProfileModel(profile.get());
    // A model exists only for a profile that is not null, so the loop below may use profile
    // without a test of its own.
    if (!model) return std::nullopt;
    Rules result;
    for (int id : model->rule_list) {
        auto rule = profile->findRule(id);
        auto ruleModel = toRuleModel(rule.get());
        // The model is null exactly when the rule is, so this also guards the use of rule in the
        // next line.
        if (!ruleModel) continue;
        ruleModel->key = rule->getKey(*profile);
        result.push_back(std::move(ruleModel));
    }
    return result;
}

std::shared_ptr<ProfileModel> MagicUltis::getActiveProfile() {
    return toProfileModel(store().getActiveProfile().get());
}

void MagicUltis::setActiveProfile(int profileId) { store().setActiveProfile(profileId); }

// No model converts back into a core profile, so there is nothing to add or remove.
void MagicUltis::addProfile(const std::shared_ptr<ProfileModel>& profile) {
    if (auto converted = toRuleProfile(profile)) store().addProfile(tallis::RuleProfilePtr(std::move(converted)));
}

void MagicUltis::removeProfile(const std::shared_ptr<ProfileModel>& profile) {
    if (auto converted = toRuleProfile(profile)) store().removeProfile(converted->getId());
}

// The setters read, change and write back an operator record; the layer's lock keeps two
// threads from losing each other's change.
void MagicUltis::setAreaCode(const Number& areaCode) {
    platform::MutexLock lock(mutex_);
    // Starts from the present record, so the operator code set earlier survives; a missing area
    // code clears the old one.
    tallis::OperatorInfo sim = options().getSimOperatorInfo();
    sim.areaCode = areaCode.value_or("");
    options().setSimOperatorInfo(sim);
    tallis::clearPhoneNumberCache();
}

void MagicUltis::setRoaming(bool roaming) {
    platform::MutexLock lock(mutex_);
    options().setRoaming(roaming);
    tallis::clearPhoneNumberCache();
}

bool MagicUltis::getRoaming() { return options().getRoaming() != 0; }

void MagicUltis::setSimOperationCode(const Number& operatorCode) {
    // An empty code is ignored here, while setNetworkOperationCode takes it to mean the same
    // operator as the SIM.
    if (!operatorCode || operatorCode->empty()) return;
    {
        platform::MutexLock lock(mutex_);
        tallis::OperatorInfo sim = options().getSimOperatorInfo();
        sim.operatorCode = *operatorCode;
        options().setSimOperatorInfo(sim);
        tallis::clearPhoneNumberCache();
    }
    recordOperatorCode(*operatorCode, ADVANCED_SETTING_SIM_OPERATOR_CODE);
}

void MagicUltis::setNetworkOperationCode(const Number& operatorCode) {
    bool record = false;
    {
        platform::MutexLock lock(mutex_);
        if (!operatorCode || operatorCode->empty()) {
            // The whole SIM record is taken over, area code included, and record stays false, so
            // the stored network code is left as it was.
            options().setNetworkOperatorInfo(options().getSimOperatorInfo());
        } else {
            tallis::OperatorInfo network = options().getNetworkOperatorInfo();
            network.operatorCode = *operatorCode;
            options().setNetworkOperatorInfo(network);
            record = true;
        }
        tallis::clearPhoneNumberCache();
    }
    // record is true only on the branch where operatorCode has been found to hold a value, so it
    // can be read here.
    if (record) recordOperatorCode(*operatorCode, ADVANCED_SETTING_NETWORK_OPERATOR_CODE);
}

std::string MagicUltis::getSimCountryName() {
    return platform::text::toLowerAscii(options().getSimOperatorInfo().isoCode);
}

std::string MagicUltis::getAreaCountryInfo() {
    std::string iso = options().getSimOperatorInfo().isoCode;
    std::string callingCode = rules().getRuleByCountry(iso)->getCountryCode();
    // With "CN" and "86" the result is "CN(+86)"; without a calling code the country code stands
    // alone.
    if (callingCode.empty()) return iso;
    return iso + "(+" + callingCode + ")";
}

std::string MagicUltis::getMccByCountryCode(const std::string& callingCodeWithPlus) {
    return rules().getRuleByInternationalNumber(callingCodeWithPlus)->getMcc();
}

std::string MagicUltis::getCountryCodeByMnc(const std::string& operatorCode) {
    return rules().getRuleByMcc(operatorCode)->getIsoCode();
}

std::string MagicUltis::getMainOperateByMnc(const std::string& operatorCode) {
    return rules().getRuleByMcc(operatorCode)->getMainOperatorCode(operatorCode);
}

// A missing or unreadable file leaves the attribution data closed: attributions are empty.
// A stream the data does not take (it is open already) is closed at once. The package's
// index of the data, made by the build beside it (in the data's folder: the package's
// folders are looked through once, at launch), is mapped with it; without a usable one
// the number core makes its own.
void MagicUltis::initAttr() {
    std::string path = platform::Files::pathForResource(kAttributionDataFile);
    if (path.empty()) return;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return;
    // Cuts the file name off the end of the path and puts the index's name in its place, so
    // "/pkg/numberAttr.img" leads to "/pkg/numberAttr.idx".
    const std::string indexPath =
        path.substr(0, path.size() - std::strlen(kAttributionDataFile)) + kAttributionIndexFile;
    platform::MutexLock lock(mutex_);
    // Has to be asked before initAttr, because afterwards the data can be open either way and
    // nothing would tell whether this stream was the one taken.
    bool wasOpen = tallis::isAttributionDataOpen();
    bool taken = options().initAttr(file, indexPath) != nullptr && !wasOpen;
    if (!taken) {
        std::fclose(file);
        return;
    }
    // From here on the stream belongs to this object and stays open until clearCache closes it.
    fd_ = file;
}

void MagicUltis::clearCache() {
    platform::MutexLock lock(mutex_);
    tallis::clearPhoneNumberCache();
    // The core lets go of the data before the stream is closed; the other way round it would still
    // hold a closed stream.
    options().clearAttr();
    if (fd_) std::fclose(fd_);
    // Reset so that a second call, such as the destructor's after an explicit one, does not close
    // the stream again.
    fd_ = nullptr;
}
