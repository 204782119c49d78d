/*
 * Turns dialled text into "+", calling code and number, and takes such numbers apart again, using
 * prefix fields and a table of patterns indexed by role. National-form tests and the prefix lists
 * serve the first direction, decompose and the international-form patterns the second. The prefix
 * lists and main prefixes are derived from the IDD and trunk fields and rebuilt by the setters of
 * those fields, so queries just read them. Setters write plain members, so configuration has to be
 * finished before other threads query the rule.
 */
#include "tallis/number/PhoneRule.h"

#include <algorithm>

#include "tallis/number/Option.h"

namespace tallis {

namespace {

bool ruleStartsWith(const std::string& text, const std::string& prefix) { return hasTextPrefix(text, prefix); }

// "+", then the parts, built in one buffer.
std::string plusForm(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
    std::string out;
    out.reserve(1 + first.size() + second.size() + third.size());
    out.push_back('+');
    out.append(first).append(second).append(third);
    return out;
}

// A count at or past the end gives an empty view, where substr would throw for one past the end.
// The view points into text and must not outlive it.
std::string_view restAfter(const std::string& text, size_t count) {
    return count < text.size() ? std::string_view(text).substr(count) : std::string_view();
}

}  // namespace

PhoneRule::PhoneRule() = default;
PhoneRule::~PhoneRule() = default;

// The role's enum value is the table index, so Count is the table's size and not a role to pass
// here.
void PhoneRule::setPattern(PatternRole role, const std::string& text, int countryCodeGroup, int areaCodeGroup,
                           int numberGroup) {
    patterns_[static_cast<size_t>(role)].setPattern(text, countryCodeGroup, areaCodeGroup, numberGroup);
}

void PhoneRule::setFields(const char* isoCode, const char* iddPrefix, const char* trunkPrefix, const char* countryCode,
                          const char* mcc, PlanKind kind) {
    isoCode_ = isoCode;
    iddPrefix_ = iddPrefix;
    trunkPrefix_ = trunkPrefix;
    countryCode_ = countryCode;
    mcc_ = mcc;
    planKind_ = kind;
    // The prefix members were assigned directly, so the lists must be rebuilt here; otherwise
    // look-ups would go on using the previous ones, at first "00" and "0".
    updatePrefixLists();
}

void PhoneRule::setIddPrefix(const std::string& prefix) {
    iddPrefix_ = prefix;
    updatePrefixLists();
}

void PhoneRule::setTrunkPrefix(const std::string& prefix) {
    trunkPrefix_ = prefix;
    updatePrefixLists();
}

namespace {

std::vector<std::string> splitOnSpaces(const std::string& field) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < field.size()) {
        // The min turns "no more spaces" into the end of the field; an empty piece between two
        // spaces is dropped. "0 082" gives "0" and "082".
        const size_t end = std::min(field.find(' ', pos), field.size());
        if (end > pos) out.push_back(field.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// Empty values are kept out because an empty prefix would match every number.
void addUnique(std::vector<std::string>& list, std::string value) {
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

// longestPrefix returns the first match, so this order is what makes it the longest. The stable
// sort keeps equal lengths in listed order.
void longestFirst(std::vector<std::string>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

}  // namespace

// With IDD "8,,10" and an empty trunk field, the IDD list holds "8,,10" and "810", the trunk list
// holds "8", and the main prefixes are "8,,10" and "8".
void PhoneRule::updatePrefixLists() {
    iddPrefixes_.clear();
    trunkPrefixes_.clear();
    std::string firstStep;
    for (std::string& idd : splitOnSpaces(iddPrefix_)) {
        const size_t pause = idd.find(',');
        if (pause != std::string::npos) {
            // Read before idd is moved away below; the first non-empty step found is kept, later
            // ones are ignored.
            if (firstStep.empty()) firstStep = idd.substr(0, pause);
            std::string typed = idd;
            typed.erase(std::remove(typed.begin(), typed.end(), ','), typed.end());
            addUnique(iddPrefixes_, std::move(typed));
        }
        addUnique(iddPrefixes_, std::move(idd));
    }
    for (std::string& trunk : splitOnSpaces(trunkPrefix_)) addUnique(trunkPrefixes_, std::move(trunk));
    // firstStep is empty when no IDD value has a pause, and addUnique then leaves the list empty:
    // no trunk prefix at all.
    if (trunkPrefixes_.empty()) addUnique(trunkPrefixes_, firstStep);
    // Before sorting: the first listed value of each, the IDD with its pauses.
    mainTrunkPrefix_ = trunkPrefixes_.empty() ? std::string() : trunkPrefixes_.front();
    // Split afresh, since the strings above were moved away and iddPrefixes_ lists the typed form
    // "810" ahead of "8,,10".
    const std::vector<std::string> idds = splitOnSpaces(iddPrefix_);
    mainIddPrefix_ = idds.empty() ? std::string() : idds.front();
    longestFirst(iddPrefixes_);
    longestFirst(trunkPrefixes_);
}

// The pointer refers to an element of the list, so it holds only until the prefix lists are next
// rebuilt.
const std::string* PhoneRule::longestPrefix(const std::vector<std::string>& prefixes, const std::string& number) {
    for (const std::string& prefix : prefixes)
        if (ruleStartsWith(number, prefix)) return &prefix;
    return nullptr;
}

// Compacts within a full-size copy: kept never runs ahead of the character being read, and the
// tail is cut at the end. "(01) 23-4.5" becomes "012345"; "+" and commas stay.
std::string PhoneRule::stripSeparators(const std::string& number) const {
    std::string out(number);
    size_t kept = 0;
    for (char c : number) {
        if (c != '(' && c != ')' && c != ' ' && c != '-' && c != '.') out[kept++] = c;
    }
    out.resize(kept);
    return out;
}

std::string PhoneRule::getAreaCode(int numberType) const {
    if (isoCode_.empty() || !hasAreaCodes()) return std::string();
    Option* options = Option::getInstance()->getInstancePointer();
    if (!options) return std::string();
    if (numberType != 0 && numberType != 1) return std::string();
    const OperatorInfo& info =
        numberType == 0 ? options->simOperatorInfoOfThread() : options->networkOperatorInfoOfThread();
    // The operator's area code counts only if its country is this rule's; otherwise a foreign area
    // code would be put behind this calling code. An empty result makes localToInternational leave
    // the number as dialled.
    if (info.isoCode == isoCode_ && !info.areaCode.empty()) return info.areaCode;
    return std::string();
}

bool PhoneRule::hasAreaCodes() const {
    return planKind_ != PlanKind::CLOSED && planKind_ != PlanKind::CLOSED_WITH_TRUNK;
}

bool PhoneRule::startsWithPlus(const std::string& number) const { return !number.empty() && number[0] == '+'; }

bool PhoneRule::startsWithIddPrefix(const std::string& number) const { return iddPrefixOf(number) != nullptr; }

// The IDD test is needed because a trunk prefix may begin an IDD prefix: with "0" and "00", "0123"
// is national but "0043123" is not.
bool PhoneRule::isNationalForm(const std::string& number) const {
    return trunkPrefixOf(number) != nullptr && iddPrefixOf(number) == nullptr;
}

bool PhoneRule::isVerbatimNumber(const std::string& number) const {
    return pattern(PatternRole::Verbatim).matches(number);
}

bool PhoneRule::isNationwideNumber(const std::string& number) const {
    return pattern(PatternRole::Nationwide).matches(number);
}

bool PhoneRule::isLocalNumber(const std::string& number) const { return pattern(PatternRole::Local).matches(number); }

bool PhoneRule::isServiceNumber(const std::string& number) const {
    if (number.empty() || !pattern(PatternRole::Service).matches(number)) return false;
    return !pattern(PatternRole::ServiceException).matches(number);
}

bool PhoneRule::startsWithZero(const std::string& number) const { return !number.empty() && number[0] == '0'; }

// With IDD "00", "00431234" becomes "+431234"; a number that is just the prefix becomes a bare
// "+".
std::string PhoneRule::replaceIddPrefix(const std::string& number) const {
    const std::string* idd = iddPrefixOf(number);
    if (!idd) return number;
    return plusForm(restAfter(number, idd->size()));
}

std::string PhoneRule::nationalToInternational(const std::string& number) const {
    // A closed plan keeps every digit, even leading ones that equal a trunk prefix.
    if (planKind_ == PlanKind::CLOSED) return plusForm(countryCode_, number);
    // Called for numbers in national form; anything else loses as many
    // characters as the main trunk prefix has.
    const std::string* trunk = trunkPrefixOf(number);
    // With code "43" and trunk "0", "0123" becomes "+43123". If the number is no longer than the
    // length dropped, restAfter leaves just "+43".
    const size_t length = trunk ? trunk->size() : mainTrunkPrefix_.size();
    return plusForm(countryCode_, restAfter(number, length));
}

std::string PhoneRule::normalizeVerbatim(const std::string& number, int) const { return number; }

std::string PhoneRule::prependCountryCode(const std::string& number) const { return plusForm(countryCode_, number); }

std::string PhoneRule::localToInternational(const std::string& number, int numberType) const {
    switch (planKind_) {
    case PlanKind::CLOSED_WITH_TRUNK:
        // The trunk prefix is optional here: dropped when dialled, otherwise the whole number
        // follows the calling code.
        if (const std::string* trunk = trunkPrefixOf(number))
            return plusForm(countryCode_, restAfter(number, trunk->size()));
        return plusForm(countryCode_, number);
    case PlanKind::CLOSED: return plusForm(countryCode_, number);
    case PlanKind::AREA_CODES:
    case PlanKind::NORTH_AMERICAN:
    default: {
        // With code "43" and area "1", "234567" becomes "+431234567". Without a known area code
        // the number stays unchanged, as adding the calling code alone would leave out the area.
        std::string area = getAreaCode(numberType);
        if (area.empty()) return number;
        return plusForm(countryCode_, area, number);
    }
    }
}

std::string PhoneRule::normalizeOther(const std::string& number, int numberType) const {
    // Without a calling code the forms below would put "+" straight before a local number.
    if (countryCode_.empty()) return number;
    return localToInternational(number, numberType);
}

// The order decides when several patterns fit: a number that both Special and FixedLine take is
// split by Special. An empty string in the result still counts as a match and ends the search;
// nullopt means that no pattern took the number.
std::optional<std::string> PhoneRule::decompose(const std::string& number, int partMask, bool tryMobile) const {
    // The mobile pattern's extraction fails exactly when the number is no mobile.
    if (tryMobile && !mobileInAreaRanges_) {
        if (auto parts = pattern(PatternRole::Mobile).extract(number, partMask)) return parts;
    }
    for (PatternRole role :
         {PatternRole::TollFree, PatternRole::Special, PatternRole::FixedLine, PatternRole::NonGeographic}) {
        if (auto parts = pattern(role).extract(number, partMask)) return parts;
    }
    return std::nullopt;
}

std::string PhoneRule::toDisplayNational(const std::string& number) const { return toNationalForm(number); }

std::string PhoneRule::toNationalForm(const std::string& number) const {
    if (auto parts = decompose(number, PART_AREA_CODE | PART_NUMBER, true)) return mainTrunkPrefix_ + *parts;
    // A rule without a calling code has nothing to strip, so a number without "+" is taken as
    // national already and just gets the trunk prefix.
    if (countryCode_.empty() && !startsWithPlus(number)) return mainTrunkPrefix_ + number;
    return number;
}

std::string PhoneRule::toNationalNumber(const std::string& number) const {
    if (auto parts = decompose(number, PART_AREA_CODE | PART_NUMBER, true)) return *parts;
    return countryCode_.empty() ? number : std::string();
}

std::string PhoneRule::toLocalNumber(const std::string& number) const {
    if (auto parts = decompose(number, PART_NUMBER, true)) return *parts;
    // The length test comes before the "+" test: "+123456789012" gives "56789012", while the
    // shorter "+12345" gives "12345".
    if (number.size() >= 10) return number.substr(number.size() - 8);
    if (startsWithPlus(number)) return number.substr(1);
    return number;
}

// toLocalNumber's first character, read from the match without building the text.
bool PhoneRule::localFormStartsWithZero(const std::string& number) const {
    // A lead of -2 means that no pattern has matched yet. The roles must be tried in decompose's
    // order, and a class that replaces toLocalNumber must replace this method too, since it
    // repeats those steps instead of calling it.
    int lead = -2;
    if (!mobileInAreaRanges_) lead = pattern(PatternRole::Mobile).extractLead(number, PART_NUMBER);
    for (PatternRole role :
         {PatternRole::TollFree, PatternRole::Special, PatternRole::FixedLine, PatternRole::NonGeographic}) {
        if (lead != -2) break;
        lead = pattern(role).extractLead(number, PART_NUMBER);
    }
    if (lead == -2) {  // no pattern took it: the last eight, the number without "+", or the number
        if (number.size() >= 10) return number[number.size() - 8] == '0';
        // A lone "+" falls through to the next line and gives false, in keeping with the empty
        // text toLocalNumber returns for it.
        if (startsWithPlus(number) && number.size() > 1) return number[1] == '0';
        lead = number.empty() ? -1 : static_cast<unsigned char>(number[0]);
    }
    if (lead == -1) lead = number.empty() ? -1 : static_cast<unsigned char>(number[0]);  // empty: the number itself
    return lead == '0';
}

std::string PhoneRule::getAreaCodeOf(const std::string& number) const {
    // The mobile pattern is skipped, so a number that it alone takes has no area code and gives an
    // empty string.
    if (auto parts = decompose(number, PART_AREA_CODE, false)) return *parts;
    return std::string();
}

// With main IDD "00", "+43123" becomes "0043123". For a number without "+", an empty result says
// that this form cannot be made, unless the rule has no calling code; the next two methods follow
// the same convention.
std::string PhoneRule::toInternationalWithIdd(const std::string& number) const {
    if (startsWithPlus(number)) return mainIddPrefix_ + number.substr(1);
    return countryCode_.empty() ? number : std::string();
}

std::string PhoneRule::toInternationalWithoutPrefix(const std::string& number) const {
    if (startsWithPlus(number)) return number.substr(1);
    return countryCode_.empty() ? number : std::string();
}

std::string PhoneRule::toInternational(const std::string& number) const {
    if (startsWithPlus(number)) return number;
    return countryCode_.empty() ? number : std::string();
}

bool PhoneRule::isMobileNumber(const std::string& number) const { return pattern(PatternRole::Mobile).matches(number); }

bool PhoneRule::isIpPrefixed(const std::string& number) const { return pattern(PatternRole::Ip).matches(number); }

// The IP pattern reuses the group roles: its area-code group holds the prefix and its number group
// the rest, which stripIpPrefix returns. Both give an empty string when nothing matches.
std::string PhoneRule::getIpPrefix(const std::string& number) const {
    return pattern(PatternRole::Ip).extract(number, PART_AREA_CODE).value_or(std::string());
}

std::string PhoneRule::stripIpPrefix(const std::string& number) const {
    return pattern(PatternRole::Ip).extract(number, PART_NUMBER).value_or(std::string());
}

std::string PhoneRule::withoutTrunkPrefix(const std::string& number) const {
    const std::string* trunk = trunkPrefixOf(number);
    return trunk ? number.substr(trunk->size()) : number;
}

// The generic rule knows no grouping of operator codes, so each code is its own main code.
std::string PhoneRule::getMainOperatorCode(const std::string& code) const { return code; }

}  // namespace tallis
