// The launch load through the wrapper (every name at once, as the contact cache fills the
// engine at launch, with the one-digit sets queued behind it) against the one-by-one
// adds the wrapper makes for later changes: at 20,000 generated contacts both answer every
// keyword alike, names, order and highlighted ranges, before and after changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "platform/dispatch/Pump.h"
#include "tallis/search/ContactIndexRecord.h"

namespace {

// Polyphonic surnames and given names (单 曾 解 区 仇 朴 乐 长 重 查 沈 …), Latin names with
// particles and hyphens, and names mixing both.
const char* const kSurnames[] = {"单", "曾", "解", "区", "仇", "朴", "乐", "长", "重", "查", "沈", "王",
                                 "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "翟", "尉"};
const char* const kGiven[] = {"伟", "芳", "敏", "静", "丽", "强", "军", "洋", "超", "平", "行", "乐", "长",
                              "重", "朝", "解", "单", "和", "发", "文", "辉", "明", "兰", "海", "宁", "查"};
const char* const kFirst[] = {"David", "Anna", "Jean-Luc", "Marie", "Pieter", "Luis", "Sofia", "Zoe", "Eva-Maria"};
const char* const kParticles[] = {"van", "van der", "de", "de la", "von", "du", "al"};
const char* const kLast[] = {"Berg", "Cruz", "Silva", "Santos", "Dijk", "Meer", "Pont", "Rashid", "Vries"};

struct Person {
    int32_t id;
    std::optional<std::string> name;
    bool hasNumber;
};

std::vector<Person> makeBook(size_t size) {
    std::mt19937 rng(113);
    auto pick = [&](const auto& list) { return std::string(list[rng() % std::size(list)]); };
    std::vector<Person> book;
    for (size_t i = 0; i < size; ++i) {
        std::string name;
        switch (i % 4) {
        case 0:
        case 1: name = pick(kSurnames) + pick(kGiven) + (rng() % 2 ? pick(kGiven) : ""); break;
        case 2:
            name = pick(kFirst) + " " + (rng() % 3 ? pick(kParticles) + " " : "") + pick(kLast);
            if (rng() % 5 == 0) name += "-" + pick(kLast);
            break;
        default:
            name =
                rng() % 2 ? pick(kFirst) + " " + pick(kSurnames) : pick(kSurnames) + pick(kGiven) + " " + pick(kLast);
        }
        // Ids out of order, as the cache lists them; some without a number, a few without a name.
        const auto id = static_cast<int32_t>(i % 3 == 0 ? 60000 - i : i + 1);
        book.push_back({id, i % 997 == 5 ? std::nullopt : std::optional(name), i % 7 != 0});
    }
    return book;
}

std::u16string toU16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(static_cast<char16_t>(code));
        i += static_cast<size_t>(length);
    }
    return out;
}

// How keywords are typed: each row a way of spelling a name, cut at every length.
struct Typing {
    const char* label;
    int mode;     // 0 letters, 1 keypad digits
    int variant;  // reading variant of polyphonic characters
    int form;     // 0 whole syllables, 1 prefixes of two letters or more, 2 initials
};
const Typing kTypings[] = {
    {"digits, whole", 1, tallis::kPrimaryReadings, 0},
    {"digits, second readings", 1, tallis::kAllSecondReadings, 0},
    {"digits, syllable prefixes", 1, tallis::kPrimaryReadings, 1},
    {"digits, initials", 1, tallis::kPrimaryReadings, 2},
    {"letters, whole", 0, tallis::kPrimaryReadings, 0},
    {"letters, initials", 0, tallis::kAllSecondReadings, 2},
};

std::vector<std::string> keywordsOf(const std::vector<Person>& book) {
    std::mt19937 rng(114);
    std::vector<std::string> keywords;
    std::vector<std::u16string> renderings;
    for (const Typing& typing : kTypings)
        for (int sample = 0; sample < 6; ++sample) {
            const Person& person = book[rng() % book.size()];
            if (!person.name) continue;
            tallis::ContactIndexRecord record(1, toU16(*person.name), 0, 0, true, true);
            record.buildCharIndexes();
            record.renderTokens(typing.mode, typing.variant, renderings);
            std::string typed;
            for (const auto& r : renderings) {
                const size_t keep = typing.form == 2   ? 1
                                    : typing.form == 1 ? std::min(r.size(), 2 + rng() % 2)
                                                       : r.size();
                for (size_t k = 0; k < keep; ++k) typed.push_back(static_cast<char>(r[k]));
            }
            for (size_t length = 1; length <= std::min<size_t>(typed.size(), 11); ++length)
                keywords.push_back(typed.substr(0, length));
        }
    for (const char* madeUp : {"2", "9", "0", "1", "22222", "98765", "64", "zz", "a b"}) keywords.push_back(madeUp);
    return keywords;
}

struct Answer {
    std::vector<int32_t> ids;
    std::vector<std::vector<int32_t>> hits;
    bool operator==(const Answer&) const = default;
};

Answer ask(TallisEngine& engine, const std::string& keyword, bool hasNumber) {
    Answer answer;
    for (const auto& item : engine.queryByContractNameHasNumber(keyword, hasNumber)) {
        answer.ids.push_back(item->personID);
        answer.hits.push_back(item->hitNameInfo);
    }
    return answer;
}

TEST(LaunchLoadRecall, AnswersAsTheOneByOneAddsAtTwentyThousandContacts) {
    const std::vector<Person> book = makeBook(20000);
    TallisEngine atLaunch, oneByOne;
    // As the contact cache fills the engine at launch.
    atLaunch.excuteOperateEngine([&] {
        std::vector<TallisEngine::InitialName> names;
        for (const Person& p : book) names.push_back({p.id, &p.name, p.hasNumber});
        atLaunch.initContactsToEngine(names);
        atLaunch.keepShortKeywords();
    });
    for (const Person& p : book) oneByOne.addContactToEngineFullNameHasNumber(p.id, p.name, p.hasNumber);

    const std::vector<std::string> keywords = keywordsOf(book);
    ASSERT_GT(keywords.size(), 200u);
    auto compareAll = [&](const char* stage) {
        size_t found = 0;
        for (size_t k = 0; k < keywords.size(); ++k) {
            const bool hasNumber = k % 2 == 1;
            const Answer expected = ask(oneByOne, keywords[k], hasNumber);
            found += expected.ids.empty() ? 0 : 1;
            ASSERT_TRUE(expected == ask(atLaunch, keywords[k], hasNumber)) << stage << ": \"" << keywords[k] << "\"";
        }
        EXPECT_GT(found, keywords.size() * 3 / 4) << stage;
    };
    compareAll("after the load");

    // Later changes go one by one on both.
    for (TallisEngine* engine : {&atLaunch, &oneByOne}) {
        engine->addContactToEngineFullNameHasNumber(70001, std::string("单曾解 Berg"), true);
        engine->updateContactToEngineFullNameHasNumber(book[10].id, std::string("Zoe van der Pont"), true);
        engine->deleteContactByPersonID(book[20].id);
        engine->changeCacheContractPersonIDFullNameHasNumber(1, book[30].id, std::string("长乐 Silva"), false);
    }
    compareAll("after changes");
    atLaunch.waitForKeywordsAhead();
    oneByOne.waitForKeywordsAhead();
    EXPECT_TRUE(platform::pumpUntilIdle());
}

}  // namespace
