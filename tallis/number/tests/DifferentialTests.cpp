// The number core against libphonenumber on a few thousand generated numbers in
// the forms people type and store: the normalised form against its E.164 form,
// the attribution against its offline geocoder's Chinese text. Where the two
// differ on purpose, a rule of kDifferences says so and checks that ours is the
// deliberate form; every other disagreement fails. Agreement figures per
// category are printed.
#include <gtest/gtest.h>
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RuleTestSupport.h"
#include "tallis/number/ChinaMobile.h"
#include "tallis/number/PhoneNumber.h"
#include "tools/numberattr/NumberAttrSource.h"

namespace tallis {
namespace {

using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;
using LibNumber = i18n::phonenumbers::PhoneNumber;

enum class Category { Mobile, Landline, Local, Service, ForeignAtHome, ForeignFromChina };

const char* nameOf(Category c) {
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

struct Sample {
    Category category;
    std::string typed;
    std::string region;  // the SIM's country, as libphonenumber names it
    std::string operatorCode;
    std::string areaCode;  // the resident area code
};

// What each side says about one sample.
struct Answer {
    std::string normalised;
    std::string attribution;
};

enum class Aspect { Normalised, Attribution };

struct Context {
    const Sample& sample;
    const Answer& ours;
    const Answer& theirs;
    bool valid;           // libphonenumber's validity of the number
    std::string country;  // the Chinese name of the number's calling-code country
    // Our plan splits libphonenumber's form into a subscriber part beginning with 0.
    bool subscriberZero;
};

// A deliberate difference: where it applies, and that ours has the intended form.
struct Difference {
    const char* name;
    Aspect aspect;
    std::function<bool(const Context&)> applies;
};

std::string digitsOf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

const Difference kDifferences[] = {
    {"service and short numbers are kept as dialled", Aspect::Normalised,
     [](const Context& c) { return c.sample.category == Category::Service && c.ours.normalised == c.sample.typed; }},
    {"400 and 800 numbers and other service numbers are a local service", Aspect::Attribution,
     [](const Context& c) { return c.sample.category == Category::Service && c.ours.attribution == "Local service"; }},
    {"a local number without area code takes the resident area code", Aspect::Normalised,
     [](const Context& c) {
         return c.sample.category == Category::Local &&
                c.ours.normalised == "+86" + c.sample.areaCode + digitsOf(c.sample.typed);
     }},
    {"a local number is attributed by its own digits, not placed by its first digits", Aspect::Attribution,
     [](const Context& c) { return c.sample.category == Category::Local && c.ours.attribution.empty(); }},
    {"a landline of a length the plan does not issue is still placed by its area code", Aspect::Attribution,
     [](const Context& c) {
         return c.sample.category == Category::Landline && !c.valid && c.theirs.attribution.empty() &&
                !c.ours.attribution.empty();
     }},
    {"a mobile block the geocoder places nowhere is named by its carrier", Aspect::Attribution,
     [](const Context& c) {
         return c.sample.category == Category::Mobile && c.theirs.attribution.empty() &&
                c.ours.attribution ==
                    std::string("中国 ") + chinaCarrierName(chinaCarrierOf(c.ours.normalised.substr(3)));
     }},
    {"segments in service that this libphonenumber does not know as valid (146, 148, 149, 174…)", Aspect::Attribution,
     [](const Context& c) {
         return c.sample.category == Category::Mobile && !c.valid && c.theirs.attribution.empty() &&
                !c.ours.attribution.empty();
     }},
    {"a number whose subscriber part begins with 0 is kept as typed", Aspect::Normalised,
     [](const Context& c) { return c.subscriberZero && c.ours.normalised == c.sample.typed; }},
    {"a number kept as typed is not attributed", Aspect::Attribution,
     [](const Context& c) {
         return c.subscriberZero && c.ours.normalised == c.sample.typed && c.ours.attribution.empty();
     }},
    {"a foreign number is attributed to its country; the geocoder may name a place in it", Aspect::Attribution,
     [](const Context& c) {
         return (c.sample.category == Category::ForeignAtHome || c.sample.category == Category::ForeignFromChina) &&
                !c.country.empty() && c.ours.attribution == c.country;
     }},
};

std::string randomDigits(std::mt19937& random, int count, char first = 0) {
    std::string out;
    if (first) out.push_back(first);
    while (static_cast<int>(out.size()) < count) out.push_back(static_cast<char>('0' + random() % 10));
    return out;
}

// Mobiles of every segment in the forms people write them.
std::string mobileForm(const std::string& m, int form) {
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

std::vector<Sample> generate() {
    std::mt19937 random(20261213);
    std::vector<Sample> out;
    auto china = [&](Category category, std::string typed) {
        out.push_back({category, std::move(typed), "CN", "46000", "10"});
    };
    std::vector<std::string> segments;
    for (int s = 130; s <= 199; ++s)
        if (isChinaMobileSegment(std::to_string(s))) segments.push_back(std::to_string(s));
    for (int i = 0; i < 1600; ++i) {
        const std::string m = segments[static_cast<size_t>(i) % segments.size()] + randomDigits(random, 8);
        china(Category::Mobile, mobileForm(m, static_cast<int>(random() % 8)));
    }
    const char* areas[] = {"10",  "20",  "21",  "22",  "23",  "24",  "25",  "27",  "28",  "29",  "311", "351",
                           "371", "431", "451", "471", "510", "519", "531", "551", "571", "591", "731", "755",
                           "769", "791", "851", "871", "891", "898", "931", "951", "971", "991"};
    for (int i = 0; i < 900; ++i) {
        const std::string area = areas[random() % std::size(areas)];
        // Subscriber numbers begin with 2 to 8, never with "x00" (400, 800 are
        // service numbers).
        std::string subscriber;
        do {
            subscriber = randomDigits(random, area.size() == 2 ? 8 : 7 + static_cast<int>(random() % 2),
                                      static_cast<char>('2' + random() % 7));
        } while (subscriber.compare(1, 2, "00") == 0);
        switch (random() % 6) {
        case 0: china(Category::Landline, "0" + area + subscriber); break;
        case 1: china(Category::Landline, "0" + area + "-" + subscriber); break;
        case 2: china(Category::Landline, "(0" + area + ") " + subscriber); break;
        case 3: china(Category::Landline, "+86 " + area + " " + subscriber); break;
        case 4: china(Category::Landline, "0086" + area + subscriber); break;
        default: china(Category::Local, subscriber.size() == 8 ? subscriber : subscriber + "1"); break;
        }
    }
    const char* services[] = {"95588", "95533", "95555",      "10086",        "10010",      "10000",       "12315",
                              "12306", "114",   "4008123456", "400-812-3456", "8008101234", "800 810 1234"};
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
            out.push_back({Category::ForeignAtHome, typed, f.region, f.operatorCode, ""});
        } else {
            china(Category::ForeignFromChina, (form == 3 ? "+" : "00") + std::string(f.callingCode) + national);
        }
    }
    return out;
}

class DifferentialTest : public testing::OptionsReset {
protected:
    void SetUp() override {
        OptionsReset::SetUp();
        file_ = std::fopen(DIALER_NUMBERATTR_IMG, "r");
        ASSERT_NE(file_, nullptr) << DIALER_NUMBERATTR_IMG;
        ASSERT_NE(openAttributionData(file_), nullptr);
    }
    void TearDown() override {
        closeAttributionData();
        if (file_) std::fclose(file_);
        OptionsReset::TearDown();
    }
    FILE* file_ = nullptr;
};

TEST_F(DifferentialTest, AgreesWithLibphonenumberExceptWhereListed) {
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale zh("zh");
    const std::vector<Sample> samples = generate();
    ASSERT_GE(samples.size(), 3000u);

    struct Tally {
        int samples = 0;
        int normalisedAgree = 0;
        int attributionAgree = 0;
        std::map<std::string, int> deliberate;
    };
    std::map<Category, Tally> tallies;
    std::map<std::string, int> failures;

    std::string currentSim;
    for (const Sample& s : samples) {
        if (s.operatorCode + s.areaCode != currentSim) {
            setSim(s.operatorCode, s.areaCode);
            setNetwork(s.operatorCode, s.areaCode);
            currentSim = s.operatorCode + s.areaCode;
        }
        PhoneNumber number(s.typed, 0);
        const bool chinese = PhoneNumber::isChinaNumber(number.getNormalizedNumber());
        const Answer ours{number.getNormalizedNumber(),
                          chinese ? number.getAttribution(3) : number.getAttributionText()};
        // Ours names a foreign country with a space before the (empty) area.
        Answer oursTrimmed = ours;
        while (!oursTrimmed.attribution.empty() && oursTrimmed.attribution.back() == ' ')
            oursTrimmed.attribution.pop_back();

        LibNumber parsed;
        Answer theirs;
        bool valid = false;
        std::string country;
        if (util.Parse(s.typed, s.region, &parsed) == PhoneNumberUtil::NO_PARSING_ERROR) {
            std::string region;
            util.GetRegionCodeForCountryCode(parsed.country_code(), &region);
            icu::UnicodeString name;
            icu::Locale("", region.c_str()).getDisplayCountry(zh, name);
            name.toUTF8String(country);
            util.Format(parsed, PhoneNumberUtil::E164, &theirs.normalised);
            valid = util.IsValidNumber(parsed);
            const std::string text = geocoder.GetDescriptionForNumber(parsed, zh);
            if (parsed.country_code() == 86) {
                // Province and city as the attribution data writes them; the
                // country alone places nothing.
                const numberattr::AreaParts parts = numberattr::splitDescription(text == "中国" ? "" : text);
                theirs.attribution = parts.province + parts.city;
            } else {
                theirs.attribution = text;
            }
        }

        Tally& tally = tallies[s.category];
        ++tally.samples;
        const PhoneRulePtr plan = number.getNumberRule();
        const std::string subscriber = plan->toLocalNumber(theirs.normalised);
        const bool subscriberZero = !theirs.normalised.empty() && !plan->toNationalNumber(theirs.normalised).empty() &&
                                    plan->startsWithZero(subscriber);
        const Context context{s, oursTrimmed, theirs, valid, country, subscriberZero};
        for (Aspect aspect : {Aspect::Normalised, Aspect::Attribution}) {
            const bool agree = aspect == Aspect::Normalised ? ours.normalised == theirs.normalised
                                                            : oursTrimmed.attribution == theirs.attribution;
            if (agree) {
                ++(aspect == Aspect::Normalised ? tally.normalisedAgree : tally.attributionAgree);
                continue;
            }
            const Difference* rule = nullptr;
            for (const Difference& d : kDifferences)
                if (d.aspect == aspect && d.applies(context)) {
                    rule = &d;
                    break;
                }
            if (rule) {
                ++tally.deliberate[rule->name];
                continue;
            }
            const std::string what = aspect == Aspect::Normalised ? "normalised" : "attribution";
            // The first few of each kind in full.
            if (++failures[std::string(nameOf(s.category)) + " " + what] <= 5) {
                ADD_FAILURE() << nameOf(s.category) << " \"" << s.typed << "\" under " << s.region << ": " << what
                              << " ours \"" << (aspect == Aspect::Normalised ? ours.normalised : ours.attribution)
                              << "\", libphonenumber \""
                              << (aspect == Aspect::Normalised ? theirs.normalised : theirs.attribution) << "\"";
            }
        }
    }

    for (const auto& [category, t] : tallies) {
        std::printf("%-28s %5d samples: normalised %5.1f%% equal, attribution %5.1f%% equal\n", nameOf(category),
                    t.samples, 100.0 * t.normalisedAgree / t.samples, 100.0 * t.attributionAgree / t.samples);
        for (const auto& [rule, count] : t.deliberate) std::printf("    %5d deliberate: %s\n", count, rule.c_str());
    }
    for (const auto& [what, count] : failures) ADD_FAILURE() << count << " unlisted differences: " << what;

    // The in-memory index of the data gives every sample the same texts.
    std::vector<std::string> texts;
    currentSim.clear();
    auto textsOf = [&](const Sample& s) {
        if (s.operatorCode + s.areaCode != currentSim) {
            setSim(s.operatorCode, s.areaCode);
            setNetwork(s.operatorCode, s.areaCode);
            currentSim = s.operatorCode + s.areaCode;
        }
        PhoneNumber number(s.typed, 0);
        return number.getAttribution(1) + "|" + number.getAttribution(2) + "|" + number.getAttribution(3);
    };
    for (const Sample& s : samples) texts.push_back(textsOf(s));
    ASSERT_TRUE(buildAttributionIndex());
    currentSim.clear();
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(textsOf(samples[i]), texts[i]) << samples[i].typed;
}

}  // namespace
}  // namespace tallis
