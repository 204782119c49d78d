// Recall of the name query on generated address books: every contact must be
// found by its full keypad spelling under each reading combination the engine
// stores, by its initials, and by each syllable typed as a prefix of two
// letters or more (in digits and in letters).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tallis/search/ContactEngine.h"
#include "tallis/search/tests/NameScan.h"

using namespace tallis;

namespace {

// Surnames and given names with many polyphonic characters (单 曾 解 区 仇 朴
// 乐 长 重 查 沈 and others), Latin names with particles and hyphens, and names
// mixing both.
const char16_t kSurnames[] = u"单曾解区仇朴乐长重查沈王李张刘陈杨黄赵吴周徐孙朱林白翟尉";
const char16_t kGiven[] = u"伟芳敏静丽强军洋超平刚英华行乐长重朝解单和发文辉红明兰海山宁朴查曾区仇";
const char* const kFirst[] = {"David", "Anna",   "Jean-Luc", "Marie-Claire", "Pieter", "Luis",      "Ana", "Sofia",
                              "Hans",  "Ingrid", "Karl",     "Zoe",          "Daniel", "Eva-Maria", "Tom"};
const char* const kParticles[] = {"van", "van der", "de", "de la", "da", "dos", "von", "du", "al", "le"};
const char* const kLast[] = {"Berg", "Cruz",   "Silva", "Santos", "Dijk",  "Meer",  "Leyen",
                             "Pont", "Rashid", "Blanc", "Hoek",   "Costa", "Vries", "Bruin"};

std::u16string asciiU16(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

std::vector<std::u16string> makeBook(uint32_t seed, size_t size) {
    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const size_t surnames = std::char_traits<char16_t>::length(kSurnames);
    const size_t given = std::char_traits<char16_t>::length(kGiven);
    std::vector<std::u16string> names;
    for (size_t i = 0; i < size; ++i) {
        std::u16string name;
        switch (i % 4) {
        case 0:
        case 1:  // Chinese, two or three characters
            name = std::u16string(1, kSurnames[pick(surnames)]) + kGiven[pick(given)];
            if (rng() % 2) name += kGiven[pick(given)];
            break;
        case 2:  // Latin, often with a particle
            name = asciiU16(kFirst[pick(std::size(kFirst))]) + u' ';
            if (rng() % 3) name += asciiU16(kParticles[pick(std::size(kParticles))]) + u' ';
            name += asciiU16(kLast[pick(std::size(kLast))]);
            if (rng() % 5 == 0) name += u'-' + asciiU16(kLast[pick(std::size(kLast))]);
            break;
        default:  // mixed
            if (rng() % 2)
                name = asciiU16(kFirst[pick(std::size(kFirst))]) + u' ' + kSurnames[pick(surnames)];
            else
                name = std::u16string(1, kSurnames[pick(surnames)]) + kGiven[pick(given)] + u' ' +
                       asciiU16(kLast[pick(std::size(kLast))]);
            break;
        }
        names.push_back(name);
    }
    return names;
}

struct Kind {
    const char* label;
    size_t asked = 0;
    size_t found = 0;
    size_t crowded = 0;  // missing from an answer that lists 50 names or more
};

// The score of a keyword against one name alone (0 when it does not match).
int32_t aloneScore(const std::u16string& name, const std::u16string& keyword) {
    ContactEngine engine;
    engine.addContact(1, name, 0, 0, true, true);
    std::vector<ISearchResult*> results;
    engine.queryContact(keyword, results, true, false);
    int32_t score = results.empty() ? 0 : static_cast<SearchResult*>(results[0])->score();
    for (ISearchResult* r : results) delete r;
    return score;
}

class Recall : public ::testing::Test {
protected:
    // Loads the book one contact at a time (every reading combination) or in
    // bulk (primary readings and every polyphonic character in its second).
    void load(const std::vector<std::u16string>& names, bool bulk) {
        for (size_t i = 0; i < names.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i) + 1;
            if (bulk)
                engine.insertContact(id, names[i], 0, 0, true, true);
            else
                ASSERT_EQ(engine.addContact(id, names[i], 0, 0, true, true), 1);
        }
        if (bulk) {
            engine.buildKeys(2);
            engine.buildKeys(1);
        }
    }

    struct Found {
        int64_t id;
        int32_t score;
        std::u16string name;
    };
    // What a keyword finds; answers are kept, as keywords repeat.
    const std::vector<Found>& answer(const std::u16string& keyword) {
        auto it = answers.find(keyword);
        if (it != answers.end()) return it->second;
        std::vector<ISearchResult*> results;
        engine.queryContact(keyword, results, true, false);
        std::vector<Found>& found = answers[keyword];
        for (ISearchResult* r : results) {
            found.push_back({r->getId(), static_cast<SearchResult*>(r)->score(), r->getName()});
            delete r;
        }
        return found;
    }

    void ask(Kind& kind, const std::u16string& keyword, int64_t id, const std::u16string& name) {
        ++kind.asked;
        const auto& found = answer(keyword);
        if (std::any_of(found.begin(), found.end(), [id](const Found& f) { return f.id == id; })) {
            ++kind.found;
            return;
        }
        // The answer lists about 50 names, taken in the key store's order; a
        // keyword that more names match may leave the contact out.
        std::set<std::u16string> names;
        for (const Found& f : found) names.insert(f.name);
        if (names.size() >= 50) {
            ++kind.crowded;
        } else if (misses.size() < 10) {
            misses.push_back(std::string(kind.label) + " " + std::string(keyword.begin(), keyword.end()) + " for " +
                             std::to_string(id) + ": " + std::to_string(found.size()) + " found, alone it scores " +
                             std::to_string(aloneScore(name, keyword)));
        }
    }

    void check(uint32_t seed, size_t size, bool bulk) {
        const std::vector<std::u16string> names = makeBook(seed, size);
        load(names, bulk);
        Kind full{"full spelling"}, initials{"initials"}, prefixDigits{"syllable prefixes, digits"},
            prefixLetters{"syllable prefixes, letters"};
        std::mt19937 rng(seed + 1);
        std::vector<std::u16string> letters, digits;
        for (size_t i = 0; i < names.size(); ++i) {
            const int64_t id = static_cast<int64_t>(i) + 1;
            ContactIndexRecord record(1, names[i], 0, 0, true, true);
            record.buildCharIndexes();
            const int polyphones = record.polyphoneCount();
            // The reading combinations stored: primary, all second readings, and
            // with two polyphonic characters or more each one alone (one at a time only).
            std::vector<int> variants{kPrimaryReadings};
            if (polyphones >= 1) variants.push_back(kAllSecondReadings);
            if (polyphones >= 2 && !bulk) {
                variants.push_back(kFirstPolyphoneOnly);
                variants.push_back(kSecondPolyphoneOnly);
            }
            for (int variant : variants) {
                record.renderTokens(1, variant, digits);
                std::u16string spelling, initialsKey;
                for (const auto& d : digits) {
                    if (d.empty()) continue;
                    spelling += d;
                    initialsKey += d[0];
                }
                ask(full, spelling, id, names[i]);
                ask(initials, initialsKey, id, names[i]);
            }
            // Each syllable by a prefix of two units or more (or whole when shorter).
            record.renderTokens(0, kPrimaryReadings, letters);
            record.renderTokens(1, kPrimaryReadings, digits);
            std::u16string prefixesL, prefixesD;
            for (size_t t = 0; t < letters.size(); ++t) {
                if (letters[t].empty()) continue;
                const size_t length = letters[t].size() <= 2 ? letters[t].size() : 2 + rng() % (letters[t].size() - 1);
                prefixesL += letters[t].substr(0, length);
                prefixesD += digits[t].substr(0, length);
            }
            ask(prefixDigits, prefixesD, id, names[i]);
            ask(prefixLetters, prefixesL, id, names[i]);
        }
        std::printf("recall at %zu contacts (%s):\n", size, bulk ? "bulk keys" : "every reading");
        for (const Kind* kind : {&full, &initials, &prefixDigits, &prefixLetters})
            std::printf("  %-28s %6zu / %6zu  %.2f %%  (%zu more where 50 names or more fill the answer)\n",
                        kind->label, kind->found, kind->asked - kind->crowded,
                        100.0 * static_cast<double>(kind->found) / static_cast<double>(kind->asked - kind->crowded),
                        kind->crowded);
        for (const auto& miss : misses) std::printf("  missed: %s\n", miss.c_str());
        for (const Kind* kind : {&full, &initials, &prefixDigits, &prefixLetters})
            EXPECT_EQ(kind->found + kind->crowded, kind->asked) << kind->label;
    }

    ContactEngine engine;
    std::unordered_map<std::u16string, std::vector<Found>> answers;
    std::vector<std::string> misses;
};

}  // namespace

TEST_F(Recall, SixHundredContacts) { check(600, 600, false); }

TEST_F(Recall, SixHundredContactsBulkKeys) { check(601, 600, true); }

TEST_F(Recall, FiveThousandContacts) { check(5000, 5000, false); }

namespace {

struct Answer {
    int64_t id;
    int32_t kind;
    int32_t score;
    std::vector<int16_t> hits;
    std::u16string name;
    bool operator==(const Answer& o) const {
        return id == o.id && kind == o.kind && score == o.score && hits == o.hits && name == o.name;
    }
};

std::vector<Answer> answersOf(std::vector<ISearchResult*>& results) {
    std::vector<Answer> out;
    for (ISearchResult* r : results) {
        out.push_back(
            {r->getId(), r->getKeyKind(), static_cast<SearchResult*>(r)->score(), r->getHits(), r->getName()});
        delete r;
    }
    results.clear();
    return out;
}

// Whether the engine answers the keyword as the scan does (its answer's size in `listed`).
::testing::AssertionResult sameAnswers(ContactEngine& engine, NameScan& scan, const std::u16string& keyword, int round,
                                       size_t* listed = nullptr) {
    std::vector<ISearchResult*> fromEngine, fromScan;
    engine.queryContact(keyword, fromEngine, true, false);
    scan.query(keyword, fromScan);
    const auto a = answersOf(fromEngine), b = answersOf(fromScan);
    if (listed) *listed = a.size();
    // The same query into values kept from earlier queries (whose room is used again).
    static SearchResultValues kept;
    engine.queryContactValues(keyword, kept, true, false);
    std::vector<Answer> values;
    for (uint32_t at : kept.order) {
        const SearchResult& r = kept.values[at];
        values.push_back({r.getId(), r.getKeyKind(), r.score(), r.getHits(), r.getName()});
    }
    if (values != a)
        return ::testing::AssertionFailure()
               << "round " << round << " keyword " << std::string(keyword.begin(), keyword.end()) << ": as values "
               << values.size() << ", as results " << a.size();
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "round " << round << " keyword "
                                         << std::string(keyword.begin(), keyword.end()) << ": engine " << a.size()
                                         << ", scan " << b.size();
}

}  // namespace

// The engine answers as a scan that checks every key exactly, for keywords
// typed from names (digits and letters, whole and by syllable prefixes) and
// made-up ones, whether it was loaded in bulk or contact by contact (its keys
// then lie in another order, which decides among equal scores at the cut).
class NameScanLoading : public ::testing::TestWithParam<NameScan::Loading> {};

TEST_P(NameScanLoading, EngineAnswersAsTheScanOfEveryKey) {
    const std::vector<std::u16string> names = makeBook(77, 1500);
    ContactEngine engine;
    std::vector<std::pair<int32_t, std::u16string>> contacts;
    // Added out of id order, so that the order of addition is what counts.
    for (size_t i = 0; i < names.size(); ++i) {
        const auto id = static_cast<int32_t>(i % 2 == 0 ? i + 1 : names.size() + i);
        contacts.emplace_back(id, names[i]);
        if (GetParam() == NameScan::Loading::kBulk)
            engine.insertContact(id, names[i], 0, 0, true, true);
        else
            engine.addContact(id, names[i], 0, 0, true, true);
    }
    if (GetParam() == NameScan::Loading::kBulk) {
        engine.buildKeys(2);
        engine.buildKeys(1);
    }
    NameScan scan(contacts, {}, GetParam());
    EXPECT_EQ(scan.keyCount(), engine.indexTable().storedKeyCount());
    // Keywords of one unit (the first of one digit makes the sets of all ten together, from
    // the units each key holds), units outside the alphabet too.
    for (char16_t unit : std::u16string(u"5019234678azqj$é"))
        ASSERT_TRUE(sameAnswers(engine, scan, std::u16string(1, unit), -1));

    std::mt19937 rng(78);
    std::vector<std::u16string> renderings;
    size_t compared = 0, nonEmpty = 0;
    for (int round = 0; round < 400; ++round) {
        ContactIndexRecord record(1, names[rng() % names.size()], 0, 0, true, true);
        record.buildCharIndexes();
        record.renderTokens(static_cast<int>(rng() % 2), rng() % 3 == 0 ? kAllSecondReadings : kPrimaryReadings,
                            renderings);
        std::u16string typed;
        const bool byPrefixes = round % 3 == 1;
        for (const auto& r : renderings)
            typed += byPrefixes && r.size() > 2 ? r.substr(0, 2 + rng() % (r.size() - 1)) : r;
        if (round % 5 == 4)
            for (auto& c : typed)
                if (rng() % 4 == 0) c = static_cast<char16_t>(u'2' + rng() % 8);
        if (typed.empty()) continue;
        const std::u16string keyword = typed.substr(0, 1 + rng() % std::min<size_t>(typed.size(), 12));
        size_t listed = 0;
        ASSERT_TRUE(sameAnswers(engine, scan, keyword, round, &listed));
        ++compared;
        nonEmpty += listed == 0 ? 0 : 1;
    }
    EXPECT_GT(nonEmpty, compared / 2);
}

INSTANTIATE_TEST_SUITE_P(Loadings, NameScanLoading,
                         ::testing::Values(NameScan::Loading::kBulk, NameScan::Loading::kOneByOne));

// Keywords typed key by key, taken back and typed again (what the store keeps of one
// keyword for the next), with contacts added and deleted between key presses: every
// answer equals the scan of every key as it is then.
TEST(NameScan, TypedKeywordsAnswerAsTheScanWhileContactsChange) {
    const std::vector<std::u16string> names = makeBook(91, 700);
    const std::vector<std::u16string> more = makeBook(92, 40);
    ContactEngine engine;
    std::vector<std::pair<int32_t, std::u16string>> contacts;
    for (size_t i = 0; i < names.size(); ++i) {
        contacts.emplace_back(static_cast<int32_t>(i) + 1, names[i]);
        engine.addContact(static_cast<int32_t>(i) + 1, names[i], 0, 0, true, true);
    }
    auto scan = std::make_unique<NameScan>(contacts, std::function<int32_t(int32_t)>{}, NameScan::Loading::kOneByOne);
    auto compare = [&](const std::u16string& keyword, int round) {
        ASSERT_TRUE(sameAnswers(engine, *scan, keyword, round));
    };
    std::mt19937 rng(93);
    std::vector<std::u16string> renderings;
    int32_t nextId = static_cast<int32_t>(names.size()) + 1;
    size_t changes = 0;
    for (int round = 0; round < 60; ++round) {
        // Every other round the sets of the dial pad's keywords are made ahead, as its
        // engine makes them after its load (contacts added later drop them), here those of
        // longer keywords from a few candidates on.
        if (round % 2 == 0) {
            std::vector<std::u16string> ahead = engine.indexTable().keywordsToMakeAhead(12);
            for (size_t i = 0; i < ahead.size(); ++i) {
                std::vector<ISearchResult*> made;
                engine.queryContact(ahead[i], made, true, true);
                for (ISearchResult* r : made) delete r;
                if (ahead[i].size() >= 3) engine.indexTable().widerKeywords(ahead[i], u"0123456789", 12, ahead);
            }
            EXPECT_GT(engine.indexTable().keptLongSets(), 0u);
        }
        const std::u16string& name = contacts[rng() % contacts.size()].second;
        ContactIndexRecord record(1, name, 0, 0, true, true);
        record.buildCharIndexes();
        // Digits mostly; letters too, whose units share the bits that keys keep of the
        // units that can follow a keyword.
        record.renderTokens(round % 3 == 1 ? 0 : 1, kPrimaryReadings, renderings);
        std::u16string typed;
        for (const auto& r : renderings) typed += r;
        typed = typed.substr(0, 11);
        for (size_t k = 1; k <= typed.size(); ++k) {
            compare(typed.substr(0, k), round);
            if (k == 5 && round % 4 == 1) {  // back to four keys and on again
                compare(typed.substr(0, 4), round);
                compare(typed.substr(0, 5), round);
            }
            if (k == 4 && round % 3 == 2) {
                // A contact whose keys fit the keyword typed so far, another one, and one deleted.
                const std::u16string copy = name;
                for (const std::u16string& added : {copy, more[static_cast<size_t>(round) % more.size()]}) {
                    engine.addContact(nextId, added, 0, 0, true, true);
                    contacts.emplace_back(nextId++, added);
                }
                const size_t deleted = rng() % contacts.size();
                engine.deleteContact(contacts[deleted].first);
                contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(deleted));
                scan = std::make_unique<NameScan>(contacts, std::function<int32_t(int32_t)>{},
                                                  NameScan::Loading::kOneByOne);
                ++changes;
            }
        }
    }
    EXPECT_GT(changes, 10u);
}

// Names typed key by key and on past their last key, with the sets one key further made
// between presses as the dial pad's engine makes them: keywords past a name's end often
// fit no key at all, and each is asked twice. Every answer equals the scan's.
TEST(NameScan, KeywordsTypedPastTheNamesAnswerAsTheScan) {
    const std::vector<std::u16string> names = makeBook(97, 600);
    ContactEngine engine;
    std::vector<std::pair<int32_t, std::u16string>> contacts;
    for (size_t i = 0; i < names.size(); ++i) {
        contacts.emplace_back(static_cast<int32_t>(i) + 1, names[i]);
        engine.addContact(static_cast<int32_t>(i) + 1, names[i], 0, 0, true, true);
    }
    NameScan scan(contacts, std::function<int32_t(int32_t)>{}, NameScan::Loading::kOneByOne);
    SearchResultValues made;
    for (const auto& keyword : engine.indexTable().keywordsToMakeAhead(IndexTable::kMakeAheadFrom, 1))
        engine.queryContactValues(keyword, made, true, true);
    std::mt19937 rng(98);
    std::vector<std::u16string> renderings;
    size_t unanswered = 0;
    for (int round = 0; round < 40; ++round) {
        ContactIndexRecord record(1, contacts[rng() % contacts.size()].second, 0, 0, true, true);
        record.buildCharIndexes();
        record.renderTokens(1, kPrimaryReadings, renderings);
        std::u16string typed;
        for (const auto& r : renderings) typed += r;
        while (typed.size() < 14) typed += static_cast<char16_t>(u'0' + rng() % 10);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t k = 1; k <= typed.size(); ++k) {
                const std::u16string keyword = typed.substr(0, k);
                size_t listed = 0;
                ASSERT_TRUE(sameAnswers(engine, scan, keyword, round, &listed));
                unanswered += listed == 0 ? 1 : 0;
                for (const auto& next :
                     engine.indexTable().keywordsOneKeyFurther(keyword, IndexTable::kMakeFurtherFrom))
                    engine.queryContactValues(next, made, true, true);
            }
    }
    EXPECT_GT(unanswered, 100u);
}

// One- and two-key keywords asked again and again while weights come and go (the store
// keeps their ranked keys, the weight bonus is read at each query) and contacts are
// added: every answer equals the scan of every key with the weights of the moment.
TEST(NameScan, ShortKeywordsAnswerAsTheScanWhileWeightsChange) {
    const std::vector<std::u16string> names = makeBook(95, 500);
    const std::vector<std::u16string> more = makeBook(96, 20);
    ContactEngine engine;
    std::vector<std::pair<int32_t, std::u16string>> contacts;
    std::map<int32_t, int32_t> weights;
    for (size_t i = 0; i < names.size(); ++i) {
        contacts.emplace_back(static_cast<int32_t>(i) + 1, names[i]);
        engine.addContact(static_cast<int32_t>(i) + 1, names[i], 0, 0, true, true);
    }
    std::mt19937 rng(97);
    const std::vector<std::u16string> keywords = {u"2", u"4", u"9", u"94", u"24", u"54", u"w", u"zh", u"l"};
    for (int round = 0; round < 12; ++round) {
        for (int k = 0; k < 40; ++k) {
            const auto& [id, name] = contacts[rng() % contacts.size()];
            const int32_t weight = rng() % 3 == 0 ? 0 : static_cast<int32_t>(1 + rng() % 90);
            weights[id] = weight;
            engine.updateContact(id, name, weight, 0, true, true);
        }
        if (round % 4 == 3) {
            const int32_t id = static_cast<int32_t>(contacts.size()) + 1;
            contacts.emplace_back(id, more[static_cast<size_t>(round) % more.size()]);
            engine.addContact(id, contacts.back().second, 0, 0, true, true);
        }
        NameScan scan(
            contacts,
            [&](int32_t id) {
                auto it = weights.find(id);
                return it == weights.end() ? 0 : it->second;
            },
            NameScan::Loading::kOneByOne);
        for (const auto& keyword : keywords) ASSERT_TRUE(sameAnswers(engine, scan, keyword, round));
    }
}

// Every keyword of one and two units, more than the engine keeps the checks of, with two
// of them asked again after each and a few contacts renamed or given a weight now and
// then: the ranked sets the store keeps outlive the checks kept for them, and the
// names listed follow the renames. Every answer equals the scan's.
TEST(NameScan, ShortKeywordsAnswerAsTheScanPastTheKeptChecks) {
    const std::vector<std::u16string> names = makeBook(98, 300);
    const std::vector<std::u16string> renamed = makeBook(99, 30);
    ContactEngine engine;
    std::vector<std::pair<int32_t, std::u16string>> contacts;
    std::map<int32_t, int32_t> weights;
    for (size_t i = 0; i < names.size(); ++i) {
        contacts.emplace_back(static_cast<int32_t>(i) + 1, names[i]);
        engine.addContact(static_cast<int32_t>(i) + 1, names[i], 0, 0, true, true);
    }
    auto weightOf = [&](int32_t id) {
        auto it = weights.find(id);
        return it == weights.end() ? 0 : it->second;
    };
    auto scan = std::make_unique<NameScan>(contacts, weightOf, NameScan::Loading::kOneByOne);
    const std::u16string units = u"abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::u16string> keywords;
    for (char16_t a : units) {
        keywords.push_back({a});
        for (char16_t b : units) keywords.push_back({a, b});
    }
    int round = 0;
    for (const std::u16string& keyword : keywords) {
        if (++round % 300 == 0) {
            auto& [id, name] = contacts[static_cast<size_t>(round / 300) * 37 % contacts.size()];
            name = renamed[static_cast<size_t>(round / 300) % renamed.size()];
            weights[id] = round / 30;
            engine.updateContact(id, name, weights[id], 0, true, true);
            scan = std::make_unique<NameScan>(contacts, weightOf, NameScan::Loading::kOneByOne);
        }
        ASSERT_TRUE(sameAnswers(engine, *scan, keyword, round));
        ASSERT_TRUE(sameAnswers(engine, *scan, u"5", round));
        ASSERT_TRUE(sameAnswers(engine, *scan, u"wa", round));
    }
}

// The launch load (every contact at once) makes the same keys, in the same lists and
// order, as adding the contacts one by one, so every keyword gets the same answer: names
// typed whole, by initials and by syllable prefixes, cut at every length, and made-up
// ones; out of id order, with repeated ids, a small filing batch (several batches) and
// contacts added, renamed and deleted one by one afterwards.
TEST(LaunchLoad, AnswersAsContactsAddedOneByOne) {
    const std::vector<std::u16string> names = makeBook(113, 20000);
    std::vector<NewContact> contacts;
    for (size_t i = 0; i < names.size(); ++i)
        contacts.push_back({static_cast<int32_t>(i % 3 == 0 ? 40000 - i : i + 1), names[i], 0, 0, true, i % 7 != 0});
    contacts.push_back(contacts[5]);  // a repeated id is added once
    ContactEngine oneByOne, atOnce;
    atOnce.indexTable().setBulkBatch(4096);
    size_t added = 0;
    for (const NewContact& c : contacts)
        added += static_cast<size_t>(oneByOne.addContact(c.id, c.name, c.weight, c.tag, c.enabled, c.hasNumber));
    ASSERT_EQ(added, atOnce.addContacts(contacts));
    EXPECT_EQ(oneByOne.indexTable().listsDigest(), atOnce.indexTable().listsDigest());

    std::mt19937 rng(114);
    std::vector<std::u16string> keywords;
    std::vector<std::u16string> renderings;
    for (int round = 0; round < 40; ++round) {
        ContactIndexRecord record(1, names[rng() % names.size()], 0, 0, true, true);
        record.buildCharIndexes();
        record.renderTokens(static_cast<int>(rng() % 2), rng() % 3 == 0 ? kAllSecondReadings : kPrimaryReadings,
                            renderings);
        std::u16string typed;
        for (const auto& r : renderings)
            typed += round % 3 == 1 && r.size() > 2 ? r.substr(0, 2 + rng() % (r.size() - 1))
                     : round % 3 == 2               ? r.substr(0, 1)
                                                    : r;
        if (round % 10 == 9)
            for (auto& c : typed) c = static_cast<char16_t>(u'2' + rng() % 8);
        for (size_t length = 1; length <= std::min<size_t>(typed.size(), 11); length += 1 + round % 3)
            keywords.push_back(typed.substr(0, length));
    }
    auto answers = [](ContactEngine& engine, const std::u16string& keyword, bool numberFilter) {
        std::vector<ISearchResult*> results;
        engine.queryContact(keyword, results, true, numberFilter);
        return answersOf(results);
    };
    auto compareAll = [&](const char* stage) {
        size_t nonEmpty = 0;
        for (size_t k = 0; k < keywords.size(); ++k) {
            const bool numberFilter = k % 2 == 1;
            const auto expected = answers(oneByOne, keywords[k], numberFilter);
            nonEmpty += expected.empty() ? 0 : 1;
            ASSERT_TRUE(expected == answers(atOnce, keywords[k], numberFilter))
                << stage << ": " << std::string(keywords[k].begin(), keywords[k].end());
        }
        EXPECT_GT(nonEmpty, keywords.size() / 2) << stage;
    };
    compareAll("after the load");
    // Changes after the load go one by one on both.
    for (ContactEngine* engine : {&oneByOne, &atOnce}) {
        engine->addContact(50001, u"单曾解 Berg", 0, 0, true, true);
        engine->updateContact(contacts[10].id, u"Zoe van der Pont", 0, 0, true, true);
        engine->deleteContact(contacts[20].id);
    }
    compareAll("after changes");
}
