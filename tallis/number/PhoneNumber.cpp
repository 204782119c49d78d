/*
 * Turns a typed number into its normalised form and derives the dialling, display and attribution
 * texts from that. The constructor, setOriginalNumber and a changed number type run normalize,
 * which picks the rules, strips separators, classifies the number and records the result together
 * with a format template. The home rule stands for the place dialled from and the number rule for
 * the number's own country; they part when an international number belongs elsewhere. The getters
 * ask a rule for a form of the normalised number, and format fills a template with those forms.
 * getAttribution chooses its lookup key by the template, so the template carries meaning beyond
 * formatting.
 */
#include "tallis/number/PhoneNumber.h"

#include <string_view>

#include "tallis/number/AttrResult.h"
#include "tallis/number/DialRule.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneRule.h"
#include "tallis/number/PhoneRuleManager.h"

namespace tallis {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return hasTextPrefix(text, prefix); }

// An empty answer of a rule stands for the normalised number itself.
std::string orNormalized(std::string value, const std::string& normalized) {
    return value.empty() ? normalized : value;
}

// Plans without a trunk prefix whose subscriber numbers may begin with 0 (Italy):
// there the 0 is part of the number, never a trunk mark, so the international
// form is kept rather than the number as typed.
bool keepsLeadingZero(const IPhoneRule& rule) {
    return rule.getPlanKind() == PlanKind::CLOSED && rule.getTrunkPrefix().empty();
}

// A rule that cannot split a long international number gives its last eight
// characters as its local form: a 0 there marks nothing ("+493001234567" is a
// Berlin number), so it does not send the number back to its typed text.
bool isArbitraryTail(const IPhoneRule& rule, const std::string& normalized) {
    return normalized.size() >= 10 && rule.startsWithPlus(normalized) && rule.toNationalNumber(normalized).empty();
}

// The form decides two things: normalizeAs turns it into the normalised text, and normalize turns
// it into the template and the judgedLocally_ flag.
enum class Form { National, Verbatim, Service, Nationwide, Local, Other };

// The first national-form test of the rule that holds for the stripped number.
Form nationalFormOf(const IPhoneRule& rule, const std::string& s) {
    // The order matters: a number that passes several tests takes the first, so a later test sees
    // only what the earlier ones refused.
    if (rule.isNationalForm(s)) return Form::National;
    if (rule.isVerbatimNumber(s)) return Form::Verbatim;
    if (rule.isServiceNumber(s)) return Form::Service;
    if (rule.isNationwideNumber(s)) return Form::Nationwide;
    if (rule.isLocalNumber(s)) return Form::Local;
    return Form::Other;
}

std::string normalizeAs(Form form, const IPhoneRule& rule, const std::string& s, int numberType) {
    switch (form) {
    case Form::National: return rule.nationalToInternational(s);
    case Form::Verbatim: return rule.normalizeVerbatim(s, numberType);
    // The number type goes only to the verbatim, local and other conversions; the national and
    // nationwide ones depend on the digits and the rule alone.
    case Form::Service: return s;
    case Form::Nationwide: return rule.prependCountryCode(s);
    case Form::Local: return rule.localToInternational(s, numberType);
    case Form::Other: return rule.normalizeOther(s, numberType);
    }
    // Each enumerator returns above; this gives the function a value on the path after the switch.
    return s;
}

// Numbers that normalisation keeps as given: empty, "112", shorter than 3, "000".
bool isKeptAsGiven(const std::string& number) { return number.empty() || number.size() < 3 || isText(number, "000"); }

}  // namespace

PhoneNumber::PhoneNumber(const std::string& originalNumber, int numberType)
    : originalNumber_(originalNumber), numberType_(numberType) {
    // Set before normalize, which leaves the template alone for numbers it keeps as given: "12"
    // therefore formats as typed.
    dialMethod_.transformFormat = "{O}";
    normalize();
}

PhoneNumber::~PhoneNumber() = default;

bool PhoneNumber::isChinaNumber(const std::string& text) { return startsWith(text, "+86"); }

std::string PhoneNumber::getOriginMainPart() const { return dialMethod_.serviceNumber + originalNumber_; }

void PhoneNumber::setOriginalNumber(const std::string& number) {
    originalNumber_ = number;
    normalize();
}

std::string PhoneNumber::getLocalOrNormalizedNumber() const {
    // localNumber_ is filled only for numbers classified as Local; all others answer with the
    // normalised number.
    return localNumber_.empty() ? normalizedNumber_ : localNumber_;
}

void PhoneNumber::setNumberType(int type) {
    // An equal type returns early and so keeps a template given through setTransformFormat; a real
    // change normalises again and may replace it.
    if (type == numberType_) return;
    numberType_ = type;
    normalize();
}

// The home rule is asked here, because an IP prefix belongs to the place dialled from.
bool PhoneNumber::hasIpPrefix() const { return homeRule_ && homeRule_->isIpPrefixed(normalizedNumber_); }

void PhoneNumber::setServiceNumber(const std::string& serviceNumber) { dialMethod_.serviceNumber = serviceNumber; }

void PhoneNumber::setTransformFormat(const std::string& format) { dialMethod_.transformFormat = format; }

// Rebuilds all derived state from originalNumber_ and numberType_. International input is settled
// first and returns early; the rest is classified by the rule of the number type. The service
// number is not touched.
void PhoneNumber::normalize() {
    normalizedNumber_.clear();
    localNumber_.clear();
    judgedLocally_ = false;
    PhoneRuleManager* rules = PhoneRuleManager::getInstance();
    // Assigned before the early returns, so that the getters have rules to ask even for an empty
    // or kept number.
    homeRule_ = numberRule_ = rules->getRuleByNumberType(numberType_);

    if (originalNumber_.empty()) return;
    // "112" and "000" are named in the tests because the length check alone lets three characters
    // through. These numbers keep judgedLocally_ false.
    if (isText(originalNumber_, "112") || isKeptAsGiven(originalNumber_)) {
        normalizedNumber_ = originalNumber_;
        return;
    }
    // With a Chinese SIM, a number typed with "0086" is read by the default rule, whatever rule
    // the number type selected; the steps below then use that rule for separators and the IDD
    // prefix.
    if (startsWith(originalNumber_, "0086") &&
        isText(Option::getInstance()->getInstancePointer()->simOperatorInfoOfThread().isoCode, "CN")) {
        homeRule_ = numberRule_ = rules->getDefaultRule();
    }

    const std::string s = homeRule_->stripSeparators(originalNumber_);
    if (homeRule_->startsWithIddPrefix(s)) {
        normalizedNumber_ = homeRule_->replaceIddPrefix(s);
        dialMethod_.transformFormat = "{I}";
    }
    // Looks at the stripped text, not at the result of the IDD step, so a number typed with an IDD
    // prefix keeps "{I}" although its normalised form is international as well.
    if (homeRule_->startsWithPlus(s)) {
        normalizedNumber_ = s;
        dialMethod_.transformFormat = "{+}";
    }
    if (!normalizedNumber_.empty()) {
        // The home rule stays as it is, since it is still needed for the IDD prefix when dialling
        // out; only the number rule follows the number's country.
        numberRule_ = rules->getRuleByInternationalNumber(normalizedNumber_);
        return;
    }

    // From here on both rules are the same object, because only the international path separates
    // them.
    const Form form = nationalFormOf(*numberRule_, s);
    normalizedNumber_ = normalizeAs(form, *numberRule_, s, numberType_);
    switch (form) {
    // These two forms are not judged locally; the three cases below set the flag.
    case Form::National:
    case Form::Nationwide: dialMethod_.transformFormat = "{D}"; break;
    case Form::Verbatim:
        dialMethod_.transformFormat = "{O}";
        judgedLocally_ = true;
        break;
    case Form::Service:
        dialMethod_.transformFormat = "{S}";
        judgedLocally_ = true;
        break;
    // The stripped digits are kept beside the normalised number, for getLocalOrNormalizedNumber;
    // the template and the flag are shared with Other.
    case Form::Local: localNumber_ = s; [[fallthrough]];
    case Form::Other:
        dialMethod_.transformFormat = "{L}";
        judgedLocally_ = true;
        break;
    }
    // A local form that begins with 0 sends the number back to its typed text, separators
    // included. The first test spares plans where that 0 is part of the number, the last spares
    // numbers whose local form is just a cut-off tail.
    if (!keepsLeadingZero(*numberRule_) && numberRule_->localFormStartsWithZero(normalizedNumber_) &&
        !isArbitraryTail(*numberRule_, normalizedNumber_)) {
        normalizedNumber_ = originalNumber_;
    }
}

// Follows the same order as normalize: kept numbers, IDD prefix, plus, then the national forms. It
// leaves out the "0086" rule change and the leading-zero step, so its answer can differ from
// normalizedNumber_.
std::string PhoneNumber::normalizedForm(const std::string& original, const IPhoneRule& homeRule,
                                        const IPhoneRule& numberRule, int numberType) {
    if (isText(original, "112") || isKeptAsGiven(original)) return original;
    const std::string s = homeRule.stripSeparators(original);
    if (homeRule.startsWithIddPrefix(s)) return homeRule.replaceIddPrefix(s);
    if (homeRule.startsWithPlus(s)) return s;
    return normalizeAs(nationalFormOf(numberRule, s), numberRule, s, numberType);
}

std::string PhoneNumber::getChinaNormalizedNumber() const {
    const PhoneRulePtr china = PhoneRuleManager::getInstance()->getDefaultRule();
    // China serves as both home and number rule, so the typed text is read as if dialled there,
    // while the object's own rules stay unchanged.
    return normalizedForm(originalNumber_, *china, *china, numberType_);
}

std::string PhoneNumber::getDisplayNational() const {
    return orNormalized(numberRule_->toDisplayNational(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getLocalNumber() const {
    return orNormalized(numberRule_->toLocalNumber(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getNationalForm() const {
    return orNormalized(numberRule_->toNationalForm(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getNationalNumber() const {
    return orNormalized(numberRule_->toNationalNumber(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getInternationalWithoutPrefix() const {
    return orNormalized(numberRule_->toInternationalWithoutPrefix(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getInternational() const {
    return orNormalized(numberRule_->toInternational(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getInternationalWithIdd() const {
    // Asks the home rule, unlike the other forms: the IDD prefix is that of the country dialled
    // from, not of the number's.
    return orNormalized(homeRule_->toInternationalWithIdd(normalizedNumber_), normalizedNumber_);
}

std::string PhoneNumber::getAreaCodeOf() const { return numberRule_->getAreaCodeOf(normalizedNumber_); }

// Tokens are compared whole, braces included and case-sensitive. An unknown token leaves out
// untouched, and format then copies the token itself.
bool PhoneNumber::expandPlaceholder(const std::string& token, std::string& out) const {
    if (token == "{LOCAL}" || token == "{L}") {
        out = getLocalForm();
    } else if (token == "{NATIONAL}" || token == "{D}") {
        out = getDisplayNational();
    } else if (token == "{INTERNATIONAL}" || token == "{+}") {
        out = getInternationalForm();
    } else if (token == "{INTERNATIONALWITHOUTPREFIX}" || token == "{G}") {
        out = getInternationalWithoutPrefix();
    } else if (token == "{INTERNATIONALWITHPREFIX}" || token == "{I}") {
        out = getInternationalWithIdd();
    } else if (token == "{ORIGINMAINPART}" || token == "{O}") {
        out = getOriginMainPart();
    } else {
        return false;
    }
    return true;
}

std::string PhoneNumber::format(const IDialRule* rule, int withServiceNumber) const {
    // A rule's method replaces both the service number and the template; a rule without one falls
    // back to the number's own.
    const IDialMethod* method = rule && rule->getDialMethod() ? rule->getDialMethod() : &dialMethod_;
    std::string out;
    if (withServiceNumber == 1) out = method->serviceNumber;
    const std::string& t = method->transformFormat;
    size_t pos = 0;
    // Walks the template from left to right, copying plain text and replacing tokens: with
    // "9,{O}", typed number "5551234" and no service number, the result is "9,5551234".
    while (pos < t.size()) {
        const size_t open = t.find('{', pos);
        if (open == std::string::npos) {
            out.append(t, pos, std::string::npos);
            break;
        }
        out.append(t, pos, open - pos);
        // A template that ends in a lone "{" loses it.
        if (open + 1 == t.size()) break;
        const size_t close = t.find('}', open + 1);
        // An opening brace that is never closed is plain text, so the rest is copied from that
        // brace on.
        if (close == std::string::npos) {
            out.append(t, open, std::string::npos);
            break;
        }
        std::string token = t.substr(open, close - open + 1);
        // Only the innermost brace opens a token: "{a{L}" gives the text "{a" followed by the
        // local form.
        const size_t last = token.rfind('{');
        if (last != 0) {
            out.append(token, 0, last);
            token.erase(0, last);
        }
        std::string value;
        out += expandPlaceholder(token, value) ? value : token;
        // Goes on behind the closing brace of the template, so braces inside an inserted value are
        // not expanded again.
        pos = close + 1;
    }
    return out;
}

std::string PhoneNumber::getAttribution(int kind) const {
    const OperatorInfo& network = Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread();
    // On a Chinese network these fixed texts come before the lookup and are given whatever the
    // kind.
    if (isText(network.isoCode, "CN")) {
        if (isText(dialMethod_.transformFormat, "{S}")) return "Local service";
        if (startsWith(originalNumber_, "00019") || startsWith(originalNumber_, "+019") ||
            startsWith(originalNumber_, "019")) {
            return "VoIP call";
        }
        if (startsWith(originalNumber_, "000886")) return "Taiwan long-distance call";
    }
    // Numbers with the "{L}" template are looked up as typed when the home plan has area codes,
    // all others in normalised form. Both choices are members, so the reference binds without a
    // copy.
    const std::string& key =
        isText(dialMethod_.transformFormat, "{L}") && homeRule_->hasAreaCodes() ? originalNumber_ : normalizedNumber_;
    // The callback captures nothing, so all it needs travels through the context pointer. The text
    // stays empty when nothing is found.
    struct Request {
        const PhoneNumber* number;
        const OperatorInfo* network;
        int kind;
        std::string text;
    } request{this, &network, kind, {}};
    // The text is made from the parts where they are, without a copy of them.
    withAttributionParts(
        key,
        [](const AttrPartsView& parts, bool found, void* context) {
            auto& r = *static_cast<Request*>(context);
            if (found) r.text = r.number->attributionTextOf(parts, *r.network, r.kind);
        },
        &request);
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // avoid a copy.
    return std::move(request.text);
}

std::string PhoneNumber::attributionTextOf(const AttrPartsView& parts, const OperatorInfo& network, int kind) const {
    const std::string_view yellowPage = parts.yellowPage;
    const std::string_view* area = parts.area;
    const bool noArea = area[0].empty() && area[1].empty() && area[2].empty() && area[3].empty();
    // The country leads the text when the number's country differs from the network's, or when
    // neither a yellow-page name nor an area part could say more.
    const bool showCountry = !isText(numberRule_->getIsoCode(), network.isoCode) || (yellowPage.empty() && noArea);
    std::string out;
    if (showCountry) {
        out.reserve(parts.country.size() + 1 + 64);
        out.append(parts.country).push_back(' ');
    }
    const bool china = isChinaNumber(normalizedNumber_);
    // A yellow-page name wins over the area in kinds 1 and 3. Kind 2 returns the bare area code
    // without the country, and an unknown kind gives an empty text.
    switch (kind) {
    case 1:
        if (!yellowPage.empty()) return out.append(yellowPage);
        if (china) {
            for (int i = 0; i < 4; ++i) out.append(area[i]);
            return out.append(parts.telecom);
        }
        // The area parts with "/" between two neighbours that are both set.
        for (int i = 0; i < 4; ++i) {
            out.append(area[i]);
            if (i < 3 && !area[i].empty() && !area[i + 1].empty()) out.push_back('/');
        }
        return out;
    case 2: return std::string(parts.areaCode);
    case 3: {
        if (!yellowPage.empty()) return out.append(yellowPage);
        if (china) {
            // Kind 3 is the shorter text: the operator appears only when the first area part is
            // empty, and the fourth part is left out.
            if (area[0].empty()) return out.append(parts.telecom);
            return out.append(area[0]).append(area[1]).append(area[2]);
        }
        // Outside China the finer parts replace the first one: "X", "Y", "Z" gives "Y/Z", and "X"
        // alone gives "X".
        if (!area[1].empty() || !area[2].empty()) {
            out.append(area[1]);
            if (!area[1].empty() && !area[2].empty()) out.push_back('/');
            return out.append(area[2]);
        }
        return out.append(area[0]);
    }
    default: return std::string();
    }
}

}  // namespace tallis
