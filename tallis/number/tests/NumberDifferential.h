#pragma once
// The number core against libphonenumber on a few thousand generated numbers in
// the forms people type and store: the normalised form against its E.164 form,
// the attribution against its offline geocoder's Chinese text, both places
// compared in one canonical text form. Where the two differ on purpose, a rule
// of kDifferences says so and checks that ours is the deliberate form; every
// other disagreement fails. Mobiles also carry their segment's carrier.
//
// Nothing here comes from the code under test: the mobile segments and their
// carriers are listed below from the public numbering plan, the forms in which
// the plans read a number (which decide where ours differs on purpose) are
// modelled below from the plans' published patterns, and the texts are put in
// canonical form here. Run through the core (tallis tests) and through
// the application's façade (app/numbers tests). The samples come from a fixed
// seed, so that every run checks the same numbers; DIALER_DIFFERENTIAL_SEED draws
// others (the seed is printed, to repeat a run), and DIALER_DIFFERENTIAL_VERBOSE
// prints every deliberate difference with its rule.
// Header-only, for tests; names live in numberdiff.
#include <gtest/gtest.h>
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace numberdiff {

using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;
using LibNumber = i18n::phonenumbers::PhoneNumber;

enum class Category { Mobile, Landline, Local, Service, ForeignAtHome, ForeignFromChina };

inline const char* nameOf(Category c) {
    switch (c) {
    case Category::Mobile: return "mobile";
    case Category::Landline: return "landline";
    case Category::Local: return "local without area code";
    case Category::Service: return "service";
    case Category::ForeignAtHome: return "foreign under its own SIM";
    case Category::ForeignFromChina: return "foreign from a Chinese SIM";
    }
    return "";
}

// The mainland mobile segments in service by carrier, after the published
// numbering plan. 170 (virtual operators) and 174 (satellite) are shared: their
// carriers go by the fourth digit, and a block of no carrier names none.
struct SegmentCarriers {
    std::map<int, std::string> segment;  // 1XY → carrier, "" for a shared segment
    std::map<int, std::string> block;    // 1XYZ of a shared segment → carrier
};

inline const SegmentCarriers& segmentCarriers() {
    static const SegmentCarriers table = [] {
        SegmentCarriers t;
        const std::pair<const char*, std::vector<int>> carriers[] = {
            {"移动", {134, 135, 136, 137, 138, 139, 147, 148, 150, 151, 152, 157, 158,
                      159, 165, 172, 178, 182, 183, 184, 187, 188, 195, 197, 198}},
            {"联通", {130, 131, 132, 145, 146, 155, 156, 166, 167, 171, 175, 176, 185, 186, 196}},
            {"电信", {133, 149, 153, 162, 173, 177, 180, 181, 189, 190, 191, 193, 199}},
            {"广电", {192}},
        };
        for (const auto& [name, segments] : carriers)
            for (int s : segments) t.segment[s] = name;
        t.segment[170] = "";
        t.segment[174] = "";
        const std::pair<int, const char*> blocks[] = {{1700, "电信"}, {1701, "电信"}, {1702, "电信"}, {1703, "移动"},
                                                      {1704, "联通"}, {1705, "移动"}, {1706, "移动"}, {1707, "联通"},
                                                      {1708, "联通"}, {1709, "联通"}, {1740, "电信"}};
        for (const auto& [block, name] : blocks) t.block[block] = name;
        return t;
    }();
    return table;
}

// The carrier of an eleven-digit mainland mobile ("13912345678" → "移动"), "" when none.
inline std::string carrierOf(const std::string& mobile) {
    if (mobile.size() < 4) return "";
    const SegmentCarriers& t = segmentCarriers();
    auto s = t.segment.find(std::stoi(mobile.substr(0, 3)));
    if (s == t.segment.end()) return "";
    if (!s->second.empty()) return s->second;
    auto b = t.block.find(std::stoi(mobile.substr(0, 4)));
    return b == t.block.end() ? "" : b->second;
}

struct Sample {
    Category category;
    std::string typed;
    std::string region;  // the SIM's country, as libphonenumber names it
    std::string operatorCode;
    std::string areaCode;    // the resident area code
    std::string idd = "00";  // the SIM country's international prefix
};

// What one side says about one sample: the normalised form, the place (the
// attribution of its area, or its country abroad) and, for mobiles, the text
// that names the carrier.
struct Answer {
    std::string normalised;
    std::string place;
    std::string carrierText;
};

enum class Aspect { Normalised, Attribution };

enum class ChinaForm { KeptAsGiven, International, National, Service, Nationwide, Local, Other };

struct Context {
    const Sample& sample;
    const Answer& ours;    // place in canonical form
    const Answer& theirs;  // place in canonical form
    bool valid;            // libphonenumber's validity of the number
    std::string country;   // the Chinese name of the number's calling-code country
    // The geocoder's place for the number's prefix, its validity aside (canonical).
    std::string prefixPlace;
    // How the mainland plan reads the sample, under a Chinese SIM (chinaFormOf).
    std::optional<ChinaForm> chinaForm;
    // Typed in national form, and the plan of its country splits libphonenumber's
    // form into a subscriber part beginning with 0 (subscriberPartOf).
    bool subscriberZero;
    // The text ours gives service numbers on a Chinese network.
    std::string localService;
};

// A deliberate difference: where it applies, and that ours has the intended form.
struct Difference {
    const char* name;
    Aspect aspect;
    std::function<bool(const Context&)> applies;
};

inline std::string digitsOf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

// The typed number without the separators people put in it ("+86 139-1234" → "+861391234").
inline std::string compact(const std::string& typed) {
    std::string out;
    for (char c : typed)
        if (c != ' ' && c != '-' && c != '(' && c != ')') out.push_back(c);
    return out;
}

// Ours kept the number as it was typed (with or without its separators).
inline bool keptAsTyped(const std::string& normalised, const std::string& typed) {
    return normalised == typed || normalised == compact(typed);
}

inline bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One text form for a place, whoever wrote it: no spaces, no "省", no "市" at
// the end of a name, each name of a "、" list once; for a mainland number no
// leading "中国" (the country alone places nothing).
inline std::string canonicalPlace(const std::string& text, bool mainland) {
    std::string s;
    for (char c : text)
        if (c != ' ') s.push_back(c);
    auto erase = [&s](const std::string& what) {
        for (size_t at; (at = s.find(what)) != std::string::npos;) s.erase(at, what.size());
    };
    erase("省");
    if (mainland && s.rfind("中国", 0) == 0) s.erase(0, std::string("中国").size());
    const std::string city = "市", separator = "、";
    std::vector<std::string> names;
    size_t begin = 0;
    while (true) {
        const size_t end = s.find(separator, begin);
        std::string name = s.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (endsWith(name, city)) name.resize(name.size() - city.size());
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == name;
        if (!seen) names.push_back(name);
        if (end == std::string::npos) break;
        begin = end + separator.size();
    }
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : separator) + n;
    return out;
}

// The number without the separators the plans strip: ( ) space - .
inline std::string stripped(const std::string& typed) {
    std::string out;
    for (char c : typed)
        if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '.') out.push_back(c);
    return out;
}

// Each pattern compiled once.
inline const std::regex& compiled(const char* pattern) {
    static std::map<std::string, std::regex> patterns;
    auto found = patterns.find(pattern);
    if (found == patterns.end()) found = patterns.emplace(pattern, std::regex(pattern)).first;
    return found->second;
}

inline bool matches(const char* pattern, const std::string& text) { return std::regex_search(text, compiled(pattern)); }

// How the mainland plan reads a number typed under a Chinese SIM, from its
// published patterns, first test first: with "+" or "00" (international), with
// the trunk prefix (national: 0 but not 00, 01 only as 010, never 0400), as a
// service number (400, 800, 95 but 95096, 1010), nationwide (mobiles and IP-call
// prefixes), local (2 to 8, never an X00 block, 7 or 8 digits), or none of them.

inline ChinaForm chinaFormOf(const std::string& typed) {
    if (typed.size() < 3 || typed == "000" || typed == "112") return ChinaForm::KeptAsGiven;
    const std::string s = stripped(typed);
    if (s.rfind("+", 0) == 0 || s.rfind("00", 0) == 0) return ChinaForm::International;
    if (s.rfind("0", 0) == 0)
        return (s.rfind("01", 0) == 0 && s.rfind("010", 0) != 0) || s.rfind("0400", 0) == 0 ? ChinaForm::Other
                                                                                            : ChinaForm::National;
    if (matches(R"(^([48]00|95|1010\d*))", s) && !matches(R"(^(95096\d*))", s)) return ChinaForm::Service;
    if (matches(R"(^(12593|179\d\d|10193|11808|1([3458]|7[0-8]))\d*)", s)) return ChinaForm::Nationwide;
    if (matches(R"(^[2-8]([1-9][0-9]|0[1-9])\d{4,5})", s)) return ChinaForm::Local;
    return ChinaForm::Other;
}

// The mainland plan puts the resident area code in front of a local number, and
// of a number it reads in no form only when that begins with 96.
inline bool takesAreaCode(const Sample& s, ChinaForm form) {
    return form == ChinaForm::Local || (form == ChinaForm::Other && stripped(s.typed).rfind("96", 0) == 0);
}

// The subscriber part of a normalised number by the published patterns of its
// country's plan: the number group of the first decomposition pattern that
// matches (mobile first, except in North America where it is not tried; then
// toll-free, special, fixed line, non-geographic); without a match, or for a country with no
// patterns of its own, the last 8 characters of a number of 10 or more.
inline std::string subscriberPartOf(const std::string& e164) {
    struct Pattern {
        const char* text;
        int numberGroup;
    };
    struct Plan {
        const char* prefix;
        std::vector<Pattern> patterns;  // in the order they are tried
    };
    static const std::vector<Plan> plans = {
        {"+86",
         {{R"(^\+(86)(1([3458]|7[0-8])\d+))", 2},
          {R"(^\+(86)(800\d+))", 2},
          {R"(^\+(86)((12|179\d\d|10193|11808|200|700|[34568][0]\d)(\d*)))", 2},
          {R"(^\+(86)(10|2\d|[3-8][1-9]\d|9\d\d|@)(\d+))", 3},
          {R"(^\+(86)(700\d+))", 2}}},
        {"+1",
         {{R"(^\+(1)(8(\d)\3\d+))", 2},
          {R"(^\+(1)([2-9](\d)\3)(\d*))", 4},
          {R"(^\+(1)([2-9]\d\d|@)(\d+))", 3},
          {R"(^\+(1)(700\d+))", 2}}},
        {"+852",
         {{R"(^\+(852)((5[13469]|6(?!00)|9(?!00))\d+))", 2},
          {R"(^\+(852)(80\d+))", 2},
          {R"(^\+(852)([156789]\d*))", 2},
          {R"(^\+(852)((2(?!0[0789]|80)|3(?!0)|5[78])\d+))", 2},
          {R"(^\+(852)(8[123]\d+))", 2}}},
        {"+44",
         {{R"(^\+(44)((7781|7839|7911|7509|7700|7797|7829|7937|7[569]24|7[45789])\d*))", 2},
          {R"(^\+(44)((80[08]|500)\d+))", 2},
          {R"(^\+(44)((3[0347]|5[56]|7911[28]|448|70|820|84[23]|844[2-9]|845|870|871[2-9]|87[23]|90[89]|982|9[0-9]|141)\d*))",
           2},
          {R"(^\+(44)(13873|15242|1539[4-6]|1697[347]|19467|1[2-9][^1][0-9]|11[3-8]|1[2-69]1|2[03489]|1[2-9])(\d*))",
           3},
          {R"(^\+(44)(70\d+))", 2}}},
        {"+33",
         {{R"(^\+(33)([67]\d+))", 2},
          {R"(^\+(33)(8[00|05|09|19]\d+))", 2},
          {R"(^\+(33)([6789]\d+))", 2},
          {R"(^\+(33)([1-5]\d+))", 2}}},
        {"+39",
         {{R"(^\+(39)(3(?!([0159]|2[1-4]|3[12]|4[1-6]|6[2-59]|7[1-7]|8[1-6]))\d+))", 2},
          {R"(^\+(39)((800)\d+))", 2},
          {R"(^\+(39)((0878|3912|11[2-7]|144|151[58]|1530|1[67]6|1[89]|800|84\d|178|199|3)\d+))", 2},
          {R"(^\+(39)((0[1-9]([^0159]\d|[0159]))\d+))", 2},
          {R"(^\+(39)((178|199)\d+))", 2}}},
    };
    for (const Plan& plan : plans) {
        if (e164.rfind(plan.prefix, 0) != 0) continue;
        for (const Pattern& p : plan.patterns) {
            std::smatch m;
            if (std::regex_search(e164, m, compiled(p.text))) return m[p.numberGroup].str();
        }
        break;
    }
    if (e164.size() >= 10) return e164.substr(e164.size() - 8);
    return e164.rfind("+", 0) == 0 ? e164.substr(1) : e164;
}

// The plans keep a number typed in national form as typed when its subscriber
// part begins with 0 (a number typed with "+" or the international prefix is
// read by its calling code and kept whole).
inline bool subscriberZeroOf(const Sample& s, const std::string& e164) {
    const std::string typed = stripped(s.typed);
    if (e164.empty() || typed.rfind("+", 0) == 0 || typed.rfind(s.idd, 0) == 0) return false;
    const std::string part = subscriberPartOf(e164);
    return !part.empty() && part[0] == '0';
}

inline bool chinaForm(const Context& c, ChinaForm form) { return c.chinaForm == form; }

inline const std::vector<Difference>& differences() {
    static const std::vector<Difference> list = {
        {"a service number (400, 800, 95 but 95096, 1010) is kept as dialled", Aspect::Normalised,
         [](const Context& c) {
             return chinaForm(c, ChinaForm::Service) && keptAsTyped(c.ours.normalised, c.sample.typed);
         }},
        {"a service number is a local service on a Chinese network", Aspect::Attribution,
         [](const Context& c) {
             return chinaForm(c, ChinaForm::Service) && c.ours.place == canonicalPlace(c.localService, true);
         }},
        {"a number the plan reads in no form (short codes, leading 9, X00 blocks) is kept as dialled",
         Aspect::Normalised,
         [](const Context& c) {
             return chinaForm(c, ChinaForm::Other) && !takesAreaCode(c.sample, ChinaForm::Other) &&
                    keptAsTyped(c.ours.normalised, c.sample.typed);
         }},
        {"a local number without area code, or one beginning 96, takes the resident area code", Aspect::Normalised,
         [](const Context& c) {
             return c.chinaForm && takesAreaCode(c.sample, *c.chinaForm) &&
                    c.ours.normalised == "+86" + c.sample.areaCode + digitsOf(c.sample.typed);
         }},
        {"a number read without area code is attributed by its own digits, not placed by its first digits",
         Aspect::Attribution,
         [](const Context& c) {
             return (chinaForm(c, ChinaForm::Local) || chinaForm(c, ChinaForm::Other)) && c.ours.place.empty();
         }},
        {"a landline of a length the plan does not issue is still placed by its area code", Aspect::Attribution,
         [](const Context& c) {
             return c.sample.category == Category::Landline && !c.valid && c.theirs.place.empty() &&
                    !c.prefixPlace.empty() && c.ours.place == c.prefixPlace;
         }},
        {"a mobile block the geocoder places nowhere is named by its carrier", Aspect::Attribution,
         [](const Context& c) {
             return c.sample.category == Category::Mobile && c.theirs.place.empty() && c.prefixPlace.empty() &&
                    c.ours.place == carrierOf(c.ours.normalised.substr(3));
         }},
        {"segments in service that this libphonenumber does not know as valid (146, 148, 149, 174…)",
         Aspect::Attribution,
         [](const Context& c) {
             return c.sample.category == Category::Mobile && !c.valid && c.theirs.place.empty() &&
                    !c.prefixPlace.empty() && c.ours.place == c.prefixPlace;
         }},
        {"a Hong Kong number beginning with 99 is dialled as typed (the plan's verbatim numbers)", Aspect::Normalised,
         [](const Context& c) {
             return c.sample.category == Category::ForeignAtHome && c.sample.region == "HK" &&
                    compact(c.sample.typed).rfind("99", 0) == 0 && keptAsTyped(c.ours.normalised, c.sample.typed);
         }},
        {"a number typed in national form whose subscriber part begins with 0 is kept as typed", Aspect::Normalised,
         [](const Context& c) { return c.subscriberZero && keptAsTyped(c.ours.normalised, c.sample.typed); }},
        {"a number kept as typed is not attributed", Aspect::Attribution,
         [](const Context& c) {
             return c.subscriberZero && keptAsTyped(c.ours.normalised, c.sample.typed) && c.ours.place.empty();
         }},
        {"a foreign number is attributed to its country; the geocoder may name a place in it", Aspect::Attribution,
         [](const Context& c) {
             return (c.sample.category == Category::ForeignAtHome || c.sample.category == Category::ForeignFromChina) &&
                    !c.country.empty() && c.ours.place == c.country;
         }},
    };
    return list;
}

inline std::string randomDigits(std::mt19937& random, int count, char first = 0) {
    std::string out;
    if (first) out.push_back(first);
    while (static_cast<int>(out.size()) < count) out.push_back(static_cast<char>('0' + random() % 10));
    return out;
}

// Mobiles of every segment in the forms people write them.
inline std::string mobileForm(const std::string& m, int form) {
    const std::string a = m.substr(0, 3), b = m.substr(3, 4), c = m.substr(7);
    switch (form) {
    case 0: return m;
    case 1: return a + " " + b + " " + c;
    case 2: return a + "-" + b + "-" + c;
    case 3: return "+86" + m;
    case 4: return "+86 " + a + " " + b + " " + c;
    case 5: return "0086" + m;
    case 6: return "0086 " + a + "-" + b + "-" + c;
    default: return "86" + m;
    }
}

inline std::vector<Sample> generate(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Sample> out;
    auto china = [&](Category category, std::string typed) {
        out.push_back({category, std::move(typed), "CN", "46000", "10"});
    };
    std::vector<int> segments;
    for (const auto& [segment, carrier] : segmentCarriers().segment) segments.push_back(segment);
    for (int i = 0; i < 1600; ++i) {
        const std::string m =
            std::to_string(segments[static_cast<size_t>(i) % segments.size()]) + randomDigits(random, 8);
        china(Category::Mobile, mobileForm(m, static_cast<int>(random() % 8)));
    }
    const char* areas[] = {"10",  "20",  "21",  "22",  "23",  "24",  "25",  "27",  "28",  "29",  "311", "351",
                           "371", "431", "451", "471", "510", "519", "531", "551", "571", "591", "731", "755",
                           "769", "791", "851", "871", "891", "898", "931", "951", "971", "991"};
    for (int i = 0; i < 900; ++i) {
        const std::string area = areas[random() % std::size(areas)];
        // Subscriber numbers of every form: beginning with 2 to 9, one in five an "X00" block.
        std::string subscriber = randomDigits(random, area.size() == 2 ? 8 : 7 + static_cast<int>(random() % 2),
                                              static_cast<char>('2' + random() % 8));
        if (random() % 5 == 0) subscriber.replace(1, 2, "00");
        switch (random() % 6) {
        case 0: china(Category::Landline, "0" + area + subscriber); break;
        case 1: china(Category::Landline, "0" + area + "-" + subscriber); break;
        case 2: china(Category::Landline, "(0" + area + ") " + subscriber); break;
        case 3: china(Category::Landline, "+86 " + area + " " + subscriber); break;
        case 4: china(Category::Landline, "0086" + area + subscriber); break;
        default: china(Category::Local, subscriber.size() == 8 ? subscriber : subscriber + "1"); break;
        }
    }
    const char* services[] = {
        "95588",        "95533", "95555",      "10086",        "10010",      "10000",        "12315",
        "12306",        "114",   "4008123456", "400-812-3456", "8008101234", "800 810 1234", "+86 400 812 3456",
        "008680081012", "96123", "95096123",   "1010123"};
    for (int i = 0; i < 200; ++i) china(Category::Service, services[random() % std::size(services)]);

    // Foreign numbers: under their own SIM in "+", "00" and national form, and
    // from a Chinese SIM in "+" and "00" form.
    struct Foreign {
        const char* region;
        const char* operatorCode;
        const char* callingCode;
        const char* idd;
        const char* trunk;
        const char* leads[3];
        int length;  // national significant digits
    };
    const Foreign foreign[] = {
        {"US", "310260", "1", "011", "1", {"415", "212", "646"}, 10},
        {"GB", "23410", "44", "00", "0", {"20", "161", "7911"}, 10},
        {"FR", "20801", "33", "00", "0", {"1", "6", "4"}, 9},
        {"DE", "26201", "49", "00", "0", {"30", "89", "40"}, 10},
        {"KR", "45005", "82", "001", "0", {"2", "10", "51"}, 9},
        {"RU", "25001", "7", "810", "8", {"495", "812", "916"}, 10},
        {"JP", "44010", "81", "010", "0", {"3", "6", "90"}, 10},
        {"AU", "50501", "61", "0011", "0", {"2", "3", "4"}, 9},
        {"HK", "45400", "852", "001", "", {"9", "6", "2"}, 8},
        {"IT", "22201", "39", "00", "", {"06", "02", "347"}, 10},
    };
    for (int i = 0; i < 1000; ++i) {
        const Foreign& f = foreign[static_cast<size_t>(i) % std::size(foreign)];
        const std::string lead = f.leads[random() % 3];
        const std::string national = randomDigits(random, f.length, 0).replace(0, lead.size(), lead);
        const int form = static_cast<int>(random() % 5);
        if (form < 3) {
            const std::string typed = form == 0   ? "+" + std::string(f.callingCode) + " " + national
                                      : form == 1 ? std::string(f.idd) + f.callingCode + national
                                                  : std::string(f.trunk) + national;
            out.push_back({Category::ForeignAtHome, typed, f.region, f.operatorCode, "", f.idd});
        } else {
            china(Category::ForeignFromChina, (form == 3 ? "+" : "00") + std::string(f.callingCode) + national);
        }
    }
    return out;
}

// The run's seed: DIALER_DIFFERENTIAL_SEED when set, otherwise the fixed one
// (a seed that draws a Hong Kong verbatim number).
inline uint32_t seed() {
    if (const char* s = std::getenv("DIALER_DIFFERENTIAL_SEED"); s && *s)
        return static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    return 3380783904u;
}

// How a side under test is driven: the SIM of a sample, and its answers (places
// as that side writes them; normalised and carrier text as they are).
struct Side {
    std::function<void(const Sample&)> setSim;
    std::function<Answer(const Sample&)> answer;
    std::string localService;
};

// Runs every sample through the side and libphonenumber; fails on every
// difference no rule explains, and on a mobile whose carrier text lacks its
// segment's carrier. Prints the agreement per category.
inline void run(const Side& side, uint32_t seed) {
    SCOPED_TRACE("DIALER_DIFFERENTIAL_SEED=" + std::to_string(seed));
    std::printf("differential samples of seed %u\n", seed);
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale zh("zh");
    const std::vector<Sample> samples = generate(seed);
    ASSERT_GE(samples.size(), 3000u);
    const char* verboseSetting = std::getenv("DIALER_DIFFERENTIAL_VERBOSE");
    const bool verbose = verboseSetting && *verboseSetting;

    struct Tally {
        int samples = 0;
        int normalisedAgree = 0;
        int attributionAgree = 0;
        std::map<std::string, int> deliberate;
    };
    std::map<Category, Tally> tallies;
    std::map<std::string, int> failures;
    auto fail = [&](const std::string& kind, const std::string& message) {
        // The first few of each kind in full.
        if (++failures[kind] <= 5) ADD_FAILURE() << message;
    };

    std::string currentSim = "-";
    for (const Sample& s : samples) {
        if (s.operatorCode + "/" + s.areaCode != currentSim) {
            side.setSim(s);
            currentSim = s.operatorCode + "/" + s.areaCode;
        }
        const Answer raw = side.answer(s);
        const bool mainland = raw.normalised.rfind("+86", 0) == 0;
        Answer ours = raw;
        ours.place = canonicalPlace(raw.place, mainland);

        LibNumber parsed;
        Answer theirs;
        bool valid = false;
        std::string country, prefixPlace;
        if (util.Parse(s.typed, s.region, &parsed) == PhoneNumberUtil::NO_PARSING_ERROR) {
            std::string region;
            util.GetRegionCodeForCountryCode(parsed.country_code(), &region);
            icu::UnicodeString name;
            icu::Locale("", region.c_str()).getDisplayCountry(zh, name);
            name.toUTF8String(country);
            util.Format(parsed, PhoneNumberUtil::E164, &theirs.normalised);
            valid = util.IsValidNumber(parsed);
            const bool theirMainland = parsed.country_code() == 86;
            theirs.place = canonicalPlace(geocoder.GetDescriptionForNumber(parsed, zh), theirMainland);
            prefixPlace = canonicalPlace(geocoder.GetDescriptionForValidNumber(parsed, zh), theirMainland);
        }

        Tally& tally = tallies[s.category];
        ++tally.samples;
        // The plans' decomposition is asked only where the two differ.
        const bool differ = ours.normalised != theirs.normalised || ours.place != theirs.place;
        std::optional<ChinaForm> chinaForm;
        if (differ && s.region == "CN") chinaForm = chinaFormOf(s.typed);
        const Context context{s,
                              ours,
                              theirs,
                              valid,
                              country,
                              prefixPlace,
                              chinaForm,
                              differ && subscriberZeroOf(s, theirs.normalised),
                              side.localService};
        for (Aspect aspect : {Aspect::Normalised, Aspect::Attribution}) {
            const bool agree =
                aspect == Aspect::Normalised ? ours.normalised == theirs.normalised : ours.place == theirs.place;
            if (agree) {
                ++(aspect == Aspect::Normalised ? tally.normalisedAgree : tally.attributionAgree);
                continue;
            }
            const Difference* rule = nullptr;
            for (const Difference& d : differences())
                if (d.aspect == aspect && d.applies(context)) {
                    rule = &d;
                    break;
                }
            if (rule) {
                if (verbose)
                    std::printf("  \"%s\" ours \"%s\" \"%s\", libphonenumber \"%s\" \"%s\": %s\n", s.typed.c_str(),
                                ours.normalised.c_str(), raw.place.c_str(), theirs.normalised.c_str(),
                                theirs.place.c_str(), rule->name);
                ++tally.deliberate[rule->name];
                continue;
            }
            const std::string what = aspect == Aspect::Normalised ? "normalised" : "attribution";
            fail(std::string(nameOf(s.category)) + " " + what,
                 std::string(nameOf(s.category)) + " \"" + s.typed + "\" under " + s.region + ": " + what + " ours \"" +
                     (aspect == Aspect::Normalised ? ours.normalised : raw.place) + "\", libphonenumber \"" +
                     (aspect == Aspect::Normalised ? theirs.normalised : theirs.place) + "\"");
        }
        if (s.category == Category::Mobile) {
            const std::string carrier = carrierOf(digitsOf(s.typed).substr(digitsOf(s.typed).size() - 11));
            if (!carrier.empty() && !endsWith(raw.carrierText, carrier))
                fail("mobile carrier",
                     "mobile \"" + s.typed + "\": carrier text \"" + raw.carrierText + "\" does not name " + carrier);
        }
    }

    for (const auto& [category, t] : tallies) {
        std::printf("%-28s %5d samples: normalised %5.1f%% equal, attribution %5.1f%% equal\n", nameOf(category),
                    t.samples, 100.0 * t.normalisedAgree / t.samples, 100.0 * t.attributionAgree / t.samples);
        for (const auto& [rule, count] : t.deliberate) std::printf("    %5d deliberate: %s\n", count, rule.c_str());
    }
    for (const auto& [what, count] : failures) ADD_FAILURE() << count << " unlisted differences: " << what;
}

}  // namespace numberdiff
