// Normalisation and attribution of the number core against libphonenumber, on
// the same 100,000 generated numbers: Chinese mobiles, landlines with and
// without trunk prefix, service numbers and international numbers.
//
// Ours: tallis::PhoneNumber built per number (uncached) and the normalised form
// from the number cache (cached; also through the cached object and through the
// application's façade), the core set up as the application sets it up; libphonenumber: Parse with region CN, then Format to
// E.164. Attribution: the number object's attribution text against the offline
// geocoder's description in Chinese, on numbers already parsed (our number
// objects from the cache, libphonenumber's parsed numbers) and including the
// parsing; also the application's façade call. Compare items_per_second of the pairs within one run.
//
// Typed: the dial pad's attribution call (PhoneNumber::getDialPadAttribution, what
// the dial pad asks on every key press) on 100,000 numbers in the forms people
// type and paste them (spaces, dashes, brackets, +86, 0086, IP-call prefixes such
// as 17951), against libphonenumber's parse in region CN and its geocoder's
// Chinese description of the same texts; with the index built and before it is.
//
// First sight: other numbers typed the same ways, each asked once in a fresh state (the
// number layer's caches emptied; libphonenumber's geocoder made anew), with the index built;
// from launch, the data opened as the application opens it (with what it reads beside the
// data), the opening timed too; and without any index (the data opened alone).
#include <benchmark/benchmark.h>
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/numbers/testing/FakeNumberContactsClient.h"
#include "bench/support/AnswerCheck.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/PhoneNumberCache.h"
#include "tallis/number/testing/ScopedAttributionIndexScheduler.h"

namespace {

constexpr size_t kNumbers = 100000;

std::string digits(std::mt19937& random, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
}

// `count` numbers drawn with the seed, of every kind in turn.
std::vector<std::string> makeNumbers(uint32_t seed, size_t count) {
    std::mt19937 random(seed);
    const char* mobileSegments[] = {"130", "133", "135", "138", "139", "150", "158", "166", "177", "186", "189", "199"};
    const char* areaCodes[] = {"010", "021", "020", "0755", "0519", "0571", "028", "0991"};
    const char* services[] = {"95588", "10086", "4008123456", "8001234567", "12315", "95533"};
    const char* foreign[] = {"+1212", "+44207", "+85298", "+3906", "+33612", "001650", "0044161"};
    std::vector<std::string> out;
    out.reserve(count);
    while (out.size() < count) {
        switch (out.size() % 5) {
        case 0: out.push_back(std::string(mobileSegments[random() % 12]) + digits(random, 8)); break;
        case 1: out.push_back(std::string(areaCodes[random() % 8]) + digits(random, 8)); break;
        case 2: out.push_back(std::string("6") + digits(random, 7)); break;  // local, no trunk prefix
        case 3: out.push_back(services[random() % 6]); break;
        default: out.push_back(std::string(foreign[random() % 7]) + digits(random, 7)); break;
        }
    }
    return out;
}

const std::vector<std::string>& numbers() {
    static const std::vector<std::string> list = makeNumbers(20261213, kNumbers);
    return list;
}

// The numbers as people type or paste them, in ten forms drawn with the seed.
std::vector<std::string> typedForms(const std::vector<std::string>& plain, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> out;
    out.reserve(plain.size());
    for (const std::string& n : plain) {
        std::string t = n;
        const bool mobile = n.size() == 11 && n[0] == '1';
        const bool trunk = n[0] == '0' && n[1] != '0';
        switch (random() % 10) {
        case 0: break;  // as dialled
        case 1:
            if (mobile)
                t = n.substr(0, 3) + " " + n.substr(3, 4) + " " + n.substr(7);
            else if (trunk)
                t = n.substr(0, n.size() - 8) + " " + n.substr(n.size() - 8, 4) + " " + n.substr(n.size() - 4);
            break;
        case 2:
            if (mobile)
                t = n.substr(0, 3) + "-" + n.substr(3, 4) + "-" + n.substr(7);
            else if (trunk)
                t = n.substr(0, n.size() - 8) + "-" + n.substr(n.size() - 8);
            break;
        case 3:
            if (mobile)
                t = "+86" + n;
            else if (trunk)
                t = "+86 " + n.substr(1, n.size() - 9) + " " + n.substr(n.size() - 8);
            break;
        case 4:
            if (mobile)
                t = "+86 " + n.substr(0, 3) + " " + n.substr(3, 4) + " " + n.substr(7);
            else if (trunk)
                t = "(" + n.substr(0, n.size() - 8) + ") " + n.substr(n.size() - 8);
            break;
        case 5:
            if (mobile || trunk) t = "0086" + n.substr(trunk ? 1 : 0);
            break;
        case 6:
            if (mobile || trunk) t = "0086 " + n.substr(trunk ? 1 : 0);
            break;
        case 7:
            if (mobile || trunk) t = "17951" + n;
            break;
        case 8:
            if (mobile || trunk) t = "17951 " + n;
            break;
        default:
            if (mobile || trunk) t = "12593" + n;
            break;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The same numbers as people type or paste them.
const std::vector<std::string>& typedNumbers() {
    static const std::vector<std::string> list = typedForms(numbers(), 20261216);
    return list;
}

// Other numbers, typed the same ways, that no other case asks for: each is met for the
// first time by the first-sight cases.
const std::vector<std::string>& heldOutTypedNumbers() {
    static const std::vector<std::string> list = typedForms(makeNumbers(20261217, kNumbers), 20261218);
    return list;
}

// The core set up as the application's launch sets it up, through the number layer: its
// set-up opens the package's attribution data; the index, which the application builds
// once the numbers asked for fill the bucket table, is built here at once (the steady
// state these cases time).
void setUpCore() {
    static bool done = [] {
        static char home[] = "/tmp/dialer-bench-number-core-XXXXXX";  // the number layer's settings
        if (!mkdtemp(home)) std::abort();
        platform::Device::setHomeDirectory(home);
        // No number belongs to a contact: the benchmark has no contact layer.
        static FakeNumberContactsClient contactNumbers;
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        if (!tallis::buildAttributionIndex()) std::fprintf(stderr, "no attribution index\n");
        return true;
    }();
    (void)done;
}

void BM_Normalise_Ours_Uncached(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    for (auto _ : state) {
        for (const std::string& n : list) {
            tallis::PhoneNumber number(n, 0);
            benchmark::DoNotOptimize(number.getNormalizedNumber());
        }
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The normalised form from the cache, as the application's number layer asks for it.
void BM_Normalise_Ours_Cached(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    tallis::clearPhoneNumberCache();
    for (const std::string& n : list) tallis::getCachedNormalizedNumber(n, 0);
    for (const std::string& n : list)  // the table's answers are the cached number objects' answers
        bench::checkSameAnswer(tallis::getCachedNormalizedNumber(n, 0),
                               tallis::getCachedPhoneNumber(n, 0)->getNormalizedNumber(), "the cached form of " + n);
    for (auto _ : state) {
        for (const std::string& n : list) benchmark::DoNotOptimize(tallis::getCachedNormalizedNumber(n, 0));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The same through the cached number object, for callers that need its other forms.
void BM_NumberObject_Cached(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    tallis::clearPhoneNumberCache();
    for (const std::string& n : list) tallis::getCachedPhoneNumber(n, 0);
    for (auto _ : state) {
        for (const std::string& n : list)
            benchmark::DoNotOptimize(tallis::getCachedPhoneNumber(n, 0)->getNormalizedNumber());
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The application's own call: the façade's normalisation of a number (digits kept, then the cache above).
void BM_Normalise_App_Cached(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    auto facade = PhoneNumber::sharedInstance();
    tallis::clearPhoneNumberCache();
    for (const std::string& n : list) facade->getNormalizedNumber(n);
    for (auto _ : state) {
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getNormalizedNumber(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_Normalise_Libphonenumber(benchmark::State& state) {
    const auto& util = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    const auto& list = numbers();
    i18n::phonenumbers::PhoneNumber parsed;
    std::string out;
    for (auto _ : state) {
        for (const std::string& n : list) {
            if (util.Parse(n, "CN", &parsed) == i18n::phonenumbers::PhoneNumberUtil::NO_PARSING_ERROR) {
                util.Format(parsed, i18n::phonenumbers::PhoneNumberUtil::E164, &out);
            } else {
                out = n;
            }
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_Attribution_Ours(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    tallis::clearPhoneNumberCache();
    std::vector<tallis::PhoneNumberPtr> objects;
    for (const std::string& n : list) objects.push_back(tallis::getCachedPhoneNumber(n, 0));
    for (auto _ : state) {
        for (const auto& number : objects) benchmark::DoNotOptimize(number->getAttributionText());
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The application's own call: the façade's attribution of a number (the number layer's
// cache, then the same number object and index as above).
void BM_Attribution_App(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    auto facade = PhoneNumber::sharedInstance();
    for (const std::string& n : list)
        benchmark::DoNotOptimize(facade->getNumberAttribution_WithOutConsideringPersonExistWithType(n, 1));
    for (auto _ : state) {
        for (const std::string& n : list)
            benchmark::DoNotOptimize(facade->getNumberAttribution_WithOutConsideringPersonExistWithType(n, 1));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The texts parsed by libphonenumber in region CN.
std::vector<i18n::phonenumbers::PhoneNumber> parsedInCN(const std::vector<std::string>& list) {
    const auto& util = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    std::vector<i18n::phonenumbers::PhoneNumber> parsed;
    for (const std::string& n : list) {
        i18n::phonenumbers::PhoneNumber p;
        util.Parse(n, "CN", &p);
        parsed.push_back(p);
    }
    return parsed;
}

// libphonenumber's geocoder on texts parsed beforehand in region CN.
void geocodeParsed(benchmark::State& state, const std::vector<std::string>& list) {
    i18n::phonenumbers::PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale chinese("zh");
    const std::vector<i18n::phonenumbers::PhoneNumber> parsed = parsedInCN(list);
    for (auto _ : state) {
        for (const auto& p : parsed) benchmark::DoNotOptimize(geocoder.GetDescriptionForNumber(p, chinese));
    }
    state.SetItemsProcessed(state.iterations() * parsed.size());
}

// libphonenumber on each text as timed: parse in region CN, then the geocoder's description.
void parseAndGeocode(benchmark::State& state, const std::vector<std::string>& list) {
    const auto& util = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    i18n::phonenumbers::PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale chinese("zh");
    i18n::phonenumbers::PhoneNumber parsed;
    for (auto _ : state) {
        for (const std::string& n : list) {
            parsed.Clear();
            util.Parse(n, "CN", &parsed);
            benchmark::DoNotOptimize(geocoder.GetDescriptionForNumber(parsed, chinese));
        }
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_Attribution_LibphonenumberGeocoder(benchmark::State& state) { geocodeParsed(state, numbers()); }

void BM_AttributionWithParsing_Ours(benchmark::State& state) {
    setUpCore();
    const auto& list = numbers();
    for (auto _ : state) {
        for (const std::string& n : list) {
            tallis::PhoneNumber number(n, 0);
            benchmark::DoNotOptimize(number.getAttributionText());
        }
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_AttributionWithParsing_LibphonenumberGeocoder(benchmark::State& state) { parseAndGeocode(state, numbers()); }

// The dial pad's call on typed numbers, the index built (as it is soon after launch).
void BM_AttributionTyped_App(benchmark::State& state) {
    setUpCore();
    const auto& list = typedNumbers();
    auto facade = PhoneNumber::sharedInstance();
    for (const std::string& n : list) facade->getDialPadAttribution(n);
    for (auto _ : state) {
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getDialPadAttribution(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The dial pad's call on each number of the list once a pass, the number cache emptied
// before each pass.
void askEachAfterClearing(benchmark::State& state, const std::vector<std::string>& list) {
    auto facade = PhoneNumber::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        tallis::clearPhoneNumberCache();
        state.ResumeTiming();
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getDialPadAttribution(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

// The same on numbers met for the first time (the number cache emptied before each pass).
void BM_AttributionTyped_App_FirstTime(benchmark::State& state) {
    setUpCore();
    askEachAfterClearing(state, typedNumbers());
}

// Opens the data again without an index (the state of the first key presses
// after launch); false when it cannot.
// The caller keeps a ScopedAttributionIndexScheduler without a scheduler meanwhile, so that
// no index is built behind its back.
bool reopenWithoutIndex(benchmark::State& state) {
    tallis::closeAttributionData();
    FILE* file = std::fopen(platform::Files::pathForResource("numberAttr.img").c_str(), "r");
    if (!file || !tallis::openAttributionData(file) || tallis::isAttributionIndexBuilt()) {
        state.SkipWithError("no attribution data");
        return false;
    }
    return true;
}

// The same before the index is built: the data opened again without one, then indexed
// again. The first pass also checks that every answer is the index's.
void BM_AttributionTyped_App_NoIndex(benchmark::State& state) {
    setUpCore();
    ScopedAttributionIndexScheduler noIndexBuild(nullptr);
    const auto& list = typedNumbers();
    auto facade = PhoneNumber::sharedInstance();
    std::vector<std::optional<std::string>> indexed;
    indexed.reserve(list.size());
    for (const std::string& n : list) indexed.push_back(facade->getDialPadAttribution(n).attribution);
    if (!reopenWithoutIndex(state)) return;
    for (size_t i = 0; i < list.size(); ++i)
        bench::checkSameAnswer(facade->getDialPadAttribution(list[i]).attribution, indexed[i],
                               "the attribution without the index and the index's, " + list[i]);
    for (auto _ : state) {
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getDialPadAttribution(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
    tallis::buildAttributionIndex();
}

// The first pass after the data is opened without an index, each pass on data opened
// anew: what is made for the first numbers of each kind is timed too.
void BM_AttributionTyped_App_NoIndex_FirstPass(benchmark::State& state) {
    setUpCore();
    ScopedAttributionIndexScheduler noIndexBuild(nullptr);
    const auto& list = typedNumbers();
    auto facade = PhoneNumber::sharedInstance();
    for (const std::string& n : list) facade->getDialPadAttribution(n);
    for (auto _ : state) {
        state.PauseTiming();
        if (!reopenWithoutIndex(state)) break;
        state.ResumeTiming();
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getDialPadAttribution(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
    tallis::buildAttributionIndex();
}

// The index build, from the opened data to the index in place.
void BM_AttributionIndexBuild(benchmark::State& state) {
    setUpCore();
    ScopedAttributionIndexScheduler noIndexBuild(nullptr);
    const std::string path = platform::Files::pathForResource("numberAttr.img");
    for (auto _ : state) {
        state.PauseTiming();
        tallis::closeAttributionData();
        FILE* file = std::fopen(path.c_str(), "r");
        if (!file || !tallis::openAttributionData(file)) {
            state.SkipWithError("no attribution data");
            return;
        }
        state.ResumeTiming();
        if (!tallis::buildAttributionIndex()) state.SkipWithError("no index");
    }
}

// First sight: held-out numbers, each asked once in a fresh state, as a person types each
// number for the first time. Ours starts each pass with the number layer's caches emptied
// (as every settings change leaves them), libphonenumber with a new geocoder.

// Stops the run unless the dial pad's call, on numbers it meets for the first time,
// answers as the two calls it stands for (the number object's forms through the cache).
void checkFirstSightAnswers(const std::vector<std::string>& list) {
    auto facade = PhoneNumber::sharedInstance();
    tallis::clearPhoneNumberCache();
    std::vector<PhoneNumber::DialPadAttribution> shown;
    shown.reserve(list.size());
    for (const std::string& n : list) shown.push_back(facade->getDialPadAttribution(n));
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string normalized = facade->getNormalizedNumberAccordingNetwork(list[i]);
        const int kind = normalized.rfind("+86", 0) == 0 ? 1 : 3;
        bench::checkSameAnswer(shown[i].normalized, normalized, "the dial pad's form of " + list[i]);
        bench::checkSameAnswer(shown[i].attribution,
                               facade->getNumberAttribution_WithOutConsideringPersonExistWithType(list[i], kind),
                               "the dial pad's attribution of " + list[i]);
    }
    tallis::clearPhoneNumberCache();
}

// The index built (as it is once the numbers asked for have filled the bucket table).
void BM_AttributionTyped_App_FirstSight(benchmark::State& state) {
    setUpCore();
    checkFirstSightAnswers(heldOutTypedNumbers());
    askEachAfterClearing(state, heldOutTypedNumbers());
}

// After launch without any index: the data opened anew alone (no index beside it), and
// the first state.range(0) held-out numbers asked; the index build the bucket table may hand
// over is held back, so that each pass times the buckets the first numbers make.
void BM_AttributionTyped_App_FirstSightAfterLaunch(benchmark::State& state) {
    setUpCore();
    ScopedAttributionIndexScheduler noIndexBuild(nullptr);
    const std::vector<std::string> list(heldOutTypedNumbers().begin(),
                                        heldOutTypedNumbers().begin() + static_cast<size_t>(state.range(0)));
    if (!reopenWithoutIndex(state)) return;
    checkFirstSightAnswers(list);
    auto facade = PhoneNumber::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        tallis::clearPhoneNumberCache();
        if (!reopenWithoutIndex(state)) break;
        state.ResumeTiming();
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getDialPadAttribution(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
    tallis::buildAttributionIndex();
}

// Waits, at most a second, until the attribution index is in place: the application puts
// what it reads beside the data in place off the opening's thread. False when none comes;
// at once when the package holds nothing beside the data.
bool waitForIndex() {
    static const bool indexFile = !platform::Files::pathForResource("numberAttr.idx").empty();
    if (!indexFile) return tallis::isAttributionIndexBuilt();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!tallis::isAttributionIndexBuilt()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// The number layer's opening of the attribution data, as at launch (after its set-up has
// closed it), with the number caches emptied: what the start-up load pays for attribution.
void BM_AttributionOpen_App(benchmark::State& state) {
    setUpCore();
    auto numbers = MagicUltis::instance();
    for (auto _ : state) {
        state.PauseTiming();
        numbers->clearCache();
        state.ResumeTiming();
        numbers->initAttr();
        state.PauseTiming();
        waitForIndex();  // nothing left running into the next pass
        state.ResumeTiming();
    }
    tallis::buildAttributionIndex();
}

// The same until the whole index is in place, on the real clock: the work done off the
// start-up load's thread too (none when the index is not put in place at all).
void BM_AttributionOpenUntilIndex_App(benchmark::State& state) {
    setUpCore();
    auto numbers = MagicUltis::instance();
    for (auto _ : state) {
        state.PauseTiming();
        numbers->clearCache();
        state.ResumeTiming();
        numbers->initAttr();
        if (!waitForIndex()) {
            state.SkipWithError("no index put in place at the opening");
            break;
        }
    }
    tallis::buildAttributionIndex();
}

// From launch: the data opened as the application opens it (the number layer's opening,
// timed), then, once what the application puts in place in the background is there (at
// most a second, not timed: a person's first key press comes later), the first
// state.range(0) held-out numbers, each asked once. The first pass also checks that every
// answer is the built index's.
void BM_AttributionTyped_App_FirstSightFromLaunch(benchmark::State& state) {
    setUpCore();
    const std::vector<std::string> list(heldOutTypedNumbers().begin(),
                                        heldOutTypedNumbers().begin() + static_cast<size_t>(state.range(0)));
    auto facade = PhoneNumber::sharedInstance();
    auto numbers = MagicUltis::instance();
    {
        ScopedAttributionIndexScheduler noIndexBuild(nullptr);
        if (!reopenWithoutIndex(state)) return;
    }
    tallis::buildAttributionIndex();
    tallis::clearPhoneNumberCache();
    std::vector<std::optional<std::string>> indexed;
    indexed.reserve(list.size());
    for (const std::string& n : list) indexed.push_back(facade->getDialPadAttribution(n).attribution);
    numbers->clearCache();
    numbers->initAttr();
    waitForIndex();
    for (size_t i = 0; i < list.size(); ++i)
        bench::checkSameAnswer(facade->getDialPadAttribution(list[i]).attribution, indexed[i],
                               "the attribution from launch and the built index's, " + list[i]);
    for (auto _ : state) {
        state.PauseTiming();
        numbers->clearCache();
        state.ResumeTiming();
        numbers->initAttr();
        state.PauseTiming();
        waitForIndex();
        state.ResumeTiming();
        for (const std::string& n : list) benchmark::DoNotOptimize(facade->getDialPadAttribution(n));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
    tallis::buildAttributionIndex();
}

// libphonenumber's geocoder, new for each pass, on the held-out texts parsed beforehand.
void geocodeParsedFirstSight(benchmark::State& state, const std::vector<std::string>& list) {
    const icu::Locale chinese("zh");
    const std::vector<i18n::phonenumbers::PhoneNumber> parsed = parsedInCN(list);
    for (auto _ : state) {
        state.PauseTiming();
        auto geocoder = std::make_unique<i18n::phonenumbers::PhoneNumberOfflineGeocoder>();
        state.ResumeTiming();
        for (const auto& p : parsed) benchmark::DoNotOptimize(geocoder->GetDescriptionForNumber(p, chinese));
        state.PauseTiming();
        geocoder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * parsed.size());
}

void BM_AttributionTyped_LibphonenumberGeocoderParsed_FirstSight(benchmark::State& state) {
    geocodeParsedFirstSight(state, heldOutTypedNumbers());
}

void BM_AttributionTyped_LibphonenumberGeocoderParsed_FirstSightAfterLaunch(benchmark::State& state) {
    const auto& all = heldOutTypedNumbers();
    geocodeParsedFirstSight(state, std::vector<std::string>(all.begin(), all.begin() + state.range(0)));
}

// libphonenumber on the same texts: parse in region CN, then the geocoder's description.
void BM_AttributionTyped_LibphonenumberGeocoder(benchmark::State& state) { parseAndGeocode(state, typedNumbers()); }

// The geocoder alone, on the same texts parsed beforehand.
void BM_AttributionTyped_LibphonenumberGeocoderParsed(benchmark::State& state) { geocodeParsed(state, typedNumbers()); }

BENCHMARK(BM_Normalise_Ours_Uncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise_Ours_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberObject_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise_App_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise_Libphonenumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Attribution_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Attribution_App)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Attribution_LibphonenumberGeocoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionWithParsing_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionWithParsing_LibphonenumberGeocoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_App)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_App_FirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_LibphonenumberGeocoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_LibphonenumberGeocoderParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_App_NoIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_App_NoIndex_FirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionIndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_App_FirstSight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_LibphonenumberGeocoderParsed_FirstSight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_App_FirstSightAfterLaunch)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionTyped_LibphonenumberGeocoderParsed_FirstSightAfterLaunch)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributionOpen_App)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AttributionOpenUntilIndex_App)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AttributionTyped_App_FirstSightFromLaunch)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
