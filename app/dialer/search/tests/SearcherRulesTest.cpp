// The searchers' keyword tests, merging and matching rules, and the result models.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/calllog/DialResultModel.h"
#include "app/contacts/AttributeModel.h"
#include "app/contacts/ContactDataModels.h"
#include "app/dialer/search/ContractResultModel.h"
#include "app/dialer/search/SearchDataCache.h"
#include "app/dialer/search/ZVSearchers.h"
#include "app/numbers/RuleModel.h"
#include "platform/addressbook/ABPerson.h"
#include "tallis/number/SearchPhoneNumber.h"

namespace ab = platform::ab;
using platform::text::Range;

namespace {

// Fills only the person and attribute ids, the two fields the merge table sets. Each call makes a
// new object, so a test can tell two hits with equal ids apart by pointer.
std::shared_ptr<SearchItemModel> hit(int32_t person, int32_t attribute) {
    auto h = std::make_shared<SearchItemModel>();
    h->personID = person;
    h->attributeID = attribute;
    return h;
}

TEST(SearchModelsTest, CopyGivesAPlainHitWithItsOwnHighlightList) {
    auto contract = std::make_shared<ContractResultModel>();
    contract->personID = 7;
    contract->name = "Ann";
    contract->number = "138";
    contract->hitNameInfo = {0, 2, 5, 1};
    contract->hitNumberInfo = {1, 2};
    contract->attributeID = ab::kPersonEmailProperty;
    contract->type = "work";
    auto copy = contract->copy();
    // The source is a ContractResultModel, yet the copy cannot be cast back to it: copy() builds
    // the plain base hit and does not clone the derived type.
    EXPECT_EQ(dynamic_cast<ContractResultModel*>(copy.get()), nullptr);
    EXPECT_EQ(copy->personID, 7);
    EXPECT_EQ(copy->number, "138");
    EXPECT_EQ(copy->hitNumberInfo, (Range{1, 2}));
    EXPECT_EQ(copy->attributeID, ab::kPersonEmailProperty);
    copy->hitNameInfo.push_back(9);
    // The whole vector is compared, so a highlight list shared with the copy would show the extra
    // 9 here.
    EXPECT_EQ(contract->hitNameInfo, (std::vector<int32_t>{0, 2, 5, 1}));

    EXPECT_TRUE(SearchItemModel().hitNameInfo.empty());
    EXPECT_EQ(SearchItemModel().hitNumberInfo, (Range{0, 0}));
    EXPECT_EQ(DialResultModel().type, 0);
}

// The copy is shallow. It has its own key, type and row list, but the rows are shared pointers, so
// renaming a row through the copy is seen through the original as well.
TEST(SearchModelsTest, ResultCopySharesItsRowsAndKeepsEachKind) {
    SearchResultModel result;
    EXPECT_TRUE(result.searchResults.empty());
    result.searchKey = "42";
    result.searchType = 4;
    result.searchResults.emplace_back(hit(1, 0));
    result.searchResults.emplace_back(std::make_shared<RuleModel>());
    auto copy = result.copy();
    EXPECT_EQ(copy->searchKey, "42");
    EXPECT_EQ(copy->searchType, 4);
    copy->resultsOf<SearchItemModel>().at(0)->name = "changed";
    EXPECT_EQ(result.resultsOf<SearchItemModel>().at(0)->name, "changed");
    // resultsOf picks out the rows of one kind, so its index counts within that kind and not
    // within the whole list. One of the two rows is a SearchItemModel, hence size 1.
    EXPECT_EQ(result.resultsOf<SearchItemModel>().size(), 1u);
    EXPECT_EQ(copy->resultsOf<RuleModel>().size(), 1u);
    // rowAs takes an index into the whole list. Row 1 is the RuleModel, so asking for it as a
    // SearchItemModel gives null, and index 2, past the end of two rows, gives null too instead of
    // throwing.
    EXPECT_EQ(result.rowAs<SearchItemModel>(1), nullptr);
    EXPECT_NE(result.rowAs<RuleModel>(1), nullptr);
    EXPECT_EQ(result.rowAs<RuleModel>(2), nullptr);
}

// A lone 0, 1, #, + or * does not start a name query, while a lone 9 does, and so does 1 once
// another character follows it, as in "1#". The letter test is separate: it is true for "#" and
// "2a" but false for plain digits such as "23".
TEST(KeywordTest, NameAndLetterTests) {
    struct Case {
        const char* keyword;
        bool contentLetter;
        bool queryName;
    };
    for (const Case& c :
         {Case{"", false, true}, Case{"1", false, false}, Case{"0", false, false}, Case{"#", true, false},
          Case{"+", true, false}, Case{"*", true, false}, Case{"1#", true, true}, Case{"12#", true, true},
          Case{"23", false, true}, Case{"2a", true, true}, Case{"9", false, true}}) {
        EXPECT_EQ(HandleQueryContent::isContentLetter(c.keyword), c.contentLetter) << c.keyword;
        EXPECT_EQ(HandleQueryContent::isQueryName(c.keyword), c.queryName) << c.keyword;
    }
}

// Matching ignores case and skips spaces and the middle dot in the text, but the returned range
// covers what was skipped. "北京饭店" in "北京 饭店" is four characters plus the space, so the length is
// 5; "京饭" in "北京·饭店" starts at 1 and spans 3. Positions count characters, not UTF-8 bytes. Latin
// initials such as "bj" do not match Chinese text, and a missing text gives length 0.
TEST(KeywordTest, ContainStringTable) {
    struct Case {
        const char* keyword;
        std::optional<std::string> text;
        size_t length;
        size_t location;  // read only when length > 0
    };
    for (const Case& c : {
             Case{"SKY", "Blue Sky Studio", 3, 5},
             Case{"bj", "北京饭店", 0, 0},
             Case{"北京饭店", "北京 饭店", 5, 0},
             Case{"京饭", "北京·饭店", 3, 1},
             Case{"Ann", "Bob", 0, 0},
             Case{"ann", "ANNA", 3, 0},
             Case{"饭店", "小饭 店", 3, 1},
             Case{"x", std::nullopt, 0, 0},
         }) {
        const Range r = HandleQueryContent::isContainString(c.keyword, c.text);
        EXPECT_EQ(r.length, c.length) << c.keyword;
        if (c.length > 0) EXPECT_EQ(r.location, c.location) << c.keyword;
    }
}

// The dial pad's number highlight gives what the number layer gives, for grouped, short
// and long forms, typed digits met twice or not at all, and forms with other characters.
TEST(KeywordTest, NumberHighlightAsTheNumberLayer) {
    struct Case {
        const char* shown;
        const char* typed;
        const char* digits;
    };
    for (const Case& c : {
             Case{"138 0013 8000", "1380", "13800138000"},
             Case{"138 0013 8000", "8000", "13800138000"},
             Case{"138 0013 8000", "0", "13800138000"},
             Case{"138 0013 8000", "13800138000", "13800138000"},
             Case{"138 0013 8000", "999", "13800138000"},
             Case{"138 0013 8000", "", "13800138000"},
             Case{"+86 138-0013", "+86", "+861380013"},
             Case{"*123#", "3#", "*123#"},
             Case{"12", "123", "123"},                // the shown form ends before the typed digits
             Case{"", "1", "1"},                      // no shown form
             Case{"（010）8888", "8888", "0108888"},  // full-width brackets: the number layer's walk
             Case{"88 88", "8", "8888"},
         }) {
        // Both sides are computed, with no range written out, so a rule changed in one
        // implementation has to be changed in the other as well.
        EXPECT_EQ(HandleQueryContent::numberHighlight(c.shown, c.typed, c.digits),
                  tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber(c.shown, c.typed, c.digits))
            << c.shown << " / " << c.typed;
    }
}

// A phone hit is dropped when the same person already has an earlier hit through something other
// than the phone. In the last row {8, phone} goes because {8, 0} came before it, while persons 7
// and -1 are untouched. Order matters: in the second row the organization hit follows two phone
// hits and all three stay. Two hits of person 0 both stay.
TEST(MergeTest, RemoveRepeatRecordTable) {
    const int32_t phone = ab::kPersonPhoneProperty;
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> in;  // (person, attribute)
        std::vector<size_t> kept;                     // indexes kept
    };
    for (const Case& c : {
             Case{{{7, 0}, {7, phone}}, {0}},
             Case{{{7, phone}, {7, phone}, {7, ab::kPersonOrganizationProperty}}, {0, 1, 2}},
             Case{{{0, 0}, {0, 0}}, {0, 1}},
             Case{{{7, ab::kPersonNoteProperty}, {7, phone}}, {0}},
             Case{{{7, 0}, {8, 0}, {-1, 0}, {8, phone}}, {0, 1, 2}},
         }) {
        ZVDefaultSearch::Hits hits;
        for (auto [p, a] : c.in) hits.push_back(hit(p, a));
        auto kept = ZVDefaultSearch().removeRepeatRecord(hits);
        ASSERT_EQ(kept.size(), c.kept.size());
        // Pointers are compared, so the survivors must be the very objects passed in, in their
        // first order. The input list is read again here and must still hold all its hits after
        // the call.
        for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], hits[c.kept[i]]);
    }
    ZVDefaultSearch::Hits into{hit(1, 0)};
    // A missing array is accepted and adds nothing, so the one hit already in the target stays
    // alone.
    ZVDefaultSearch::insertObjectsFromArray(into, std::nullopt);
    EXPECT_EQ(into.size(), 1u);
}

// Asks each searcher whether it would run for a keyword, without running it. The one-key answers
// follow the name-query table above: "1" and "#" are refused by the T9 name search and "1#" is
// taken.
TEST(SearcherTest, WhoTakesPart) {
    EXPECT_FALSE(ZVT9NameSearch().isExcuteQuery("1", 0));
    EXPECT_FALSE(ZVT9NameSearch().isExcuteQuery("#", 0));
    EXPECT_TRUE(ZVT9NameSearch().isExcuteQuery("1#", 0));
    // The qwerty search wants a keyword that is not all digits: "23" is refused and "2a" taken.
    EXPECT_FALSE(ZVQwertyNameSearch().isExcuteQuery("23", 0));
    EXPECT_TRUE(ZVQwertyNameSearch().isExcuteQuery("2a", 0));
    // The same digits get opposite answers from the two name searches, so one cannot stand in for
    // the other.
    EXPECT_FALSE(ZVContactNameSearch().isExcuteQuery("123", 0));
    EXPECT_TRUE(ZVNameSearch().isExcuteQuery("123", 0));
    EXPECT_TRUE(ZVNumberSearch().isExcuteQuery("1", 0));
    EXPECT_TRUE(ZVNumberSearch().isExcuteQuery("1", 20));
    // With 21 as the second argument the number search needs a longer keyword: "123" is refused
    // and "1234" taken. With 20 a single "1" is still enough.
    EXPECT_FALSE(ZVNumberSearch().isExcuteQuery("123", 21));
    EXPECT_TRUE(ZVNumberSearch().isExcuteQuery("1234", 21));
    EXPECT_TRUE(ZVCalllogSearch().isExcuteQuery("1", 0));
    EXPECT_FALSE(ZVCalllogSearch().isExcuteQuery("", 0));
}

// An organization is strict with a one-letter keyword: it must begin the value in the same case,
// so "a" finds "apple inc" but neither "Apple Inc" nor "Banana". With two letters any position
// will do, and "pl" is found at 2 in "Apple Inc". A note takes even one letter anywhere and in
// either case, so "x" and "X" both hit position 4 of "a box here".
TEST(AttributeSearchTest, MatchRules) {
    struct Case {
        int32_t property;
        const char* keyword;
        const char* value;
        size_t length;
        size_t location;
    };
    for (const Case& c : {
             Case{ab::kPersonOrganizationProperty, "a", "apple inc", 1, 0},
             Case{ab::kPersonOrganizationProperty, "a", "Apple Inc", 0, 0},
             Case{ab::kPersonOrganizationProperty, "a", "Banana", 0, 0},
             Case{ab::kPersonOrganizationProperty, "pl", "Apple Inc", 2, 2},
             Case{ab::kPersonNoteProperty, "x", "a box here", 1, 4},
             Case{ab::kPersonNoteProperty, "X", "a box here", 1, 4},
             Case{ab::kPersonNicknameProperty, "x", "", 0, 0},
         }) {
        ZVAttributeSearch search;
        AttributeModel entry(3, std::string(c.value));
        auto result = search.setQueryAttributeResult(c.property, entry, c.keyword);
        // Length 0 in the table stands for no match, which the search reports as a null result and
        // not as an empty range.
        if (c.length == 0) {
            EXPECT_EQ(result, nullptr) << c.keyword << " in " << c.value;
            continue;
        }
        ASSERT_NE(result, nullptr) << c.keyword << " in " << c.value;
        EXPECT_EQ(result->hitNumberInfo, (Range{c.location, c.length}));
        EXPECT_EQ(result->number, c.value);
        EXPECT_EQ(result->attributeID, c.property);
        EXPECT_EQ(result->personID, 3);
        // Only the presence of a caption is checked, since its text is not part of this table.
        EXPECT_TRUE(result->type.has_value());
    }
}

// For labelled values the search stops at the first one that matches. Both mail addresses contain
// "ann@", so the home one is returned and its label becomes the type.
TEST(AttributeSearchTest, FirstMatchingLabelledValueWithItsCaption) {
    ZVAttributeSearch search;
    AttributeModel mails(4, AttributeModel::Labels{{"home", platform::Value("ann@home.example"), false},
                                                   {"work", platform::Value("ann@work.example"), false}});
    // This local hides the file's hit() helper for the rest of the test.
    auto hit = search.setQueryAttributeResult(ab::kPersonEmailProperty, mails, "ann@");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->number, "ann@home.example");
    EXPECT_EQ(hit->type, "home");

    AttributeModel ims(
        4,
        AttributeModel::Labels{
            {"x", platform::Value(std::shared_ptr<platform::Record>(std::make_shared<IMDataModel>("", "QQ"))), false},
            {"y", platform::Value(std::shared_ptr<platform::Record>(std::make_shared<IMDataModel>("annie", "Skype"))),
             false}});
    // The first record has an empty account and cannot match "nni"; the second, "annie", matches
    // at 1 for 3 characters. The type then comes from the record's own second string and not from
    // the label "y".
    hit = search.setQueryAttributeResult(ab::kPersonInstantMessageProperty, ims, "nni");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->number, "annie");
    EXPECT_EQ(hit->type, "Skype");
    EXPECT_EQ(hit->hitNumberInfo, (Range{1, 3}));
}

// The kept tables answer as a plain walk would: persons of any id through growth and
// clearing, and numbers by their pairs of characters.
TEST(KeptTablesTest, PersonTableAndUnknownNumbersAnswerAsAWalk) {
    SearchDataCache::PersonTable<std::string> table;
    // Zero, -1 and both ends of the int32 range are real keys here, so the table cannot set one of
    // them aside to mark an empty slot.
    std::vector<int32_t> ids = {0, -1, INT32_MIN, INT32_MAX};
    for (int32_t i = 1; i <= 500; ++i) ids.push_back(i * 64);  // ids that share low bits
    for (int32_t id : ids) *table.insert(id).first = std::to_string(id);
    EXPECT_EQ(table.size(), ids.size());
    // 64 is already in the table as 1 * 64, so insert reports that nothing new was added.
    EXPECT_FALSE(table.insert(64).second);
    for (int32_t id : ids) {
        const std::string* value = table.find(id);
        ASSERT_NE(value, nullptr) << id;
        EXPECT_EQ(*value, std::to_string(id));
    }
    // 65 was never inserted, and a lookup that misses must end with null even in a well-filled
    // table.
    EXPECT_EQ(table.find(65), nullptr);
    table.clear();
    EXPECT_EQ(table.find(64), nullptr);
    // Emptied with room kept (same size) and with another size: nothing of before is found.
    for (int32_t id : ids) *table.insert(id).first = "old";
    for (size_t room : {ids.size(), size_t{3}}) {
        table.reset(room);
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(table.find(64), nullptr);
        EXPECT_TRUE(table.insert(64).second);
        // A slot used again after reset must start from an empty value. Finding "old" here would
        // mean that reset had hidden the entries but left their contents behind.
        EXPECT_EQ(*table.find(64), "");
    }

    // The set mixes long numbers with an empty one, a single character and a bare "11", so some
    // entries have no pair of characters at all.
    SearchDataCache::UnknownNumbers numbers;
    for (const char* n : {"13800138000", "+8613800138000", "*123#", "95588", "abc123", "", "1", "11"})
        numbers.add({n, n});
    // One-character patterns have no pair to look up and still need an answer. "111" shows that a
    // shared pair is not enough: the number "11" holds the pair 11 but does not contain the
    // pattern. For "138" the first two numbers match anywhere, but only the first matches at the
    // start, since the second begins with "+86".
    for (const char* pattern : {"1", "13", "138", "00138", "+86", "3#", "*", "bc1", "9", "11", "111", "zz"}) {
        for (bool atStart : {false, true}) {
            SCOPED_TRACE(std::string(pattern) + (atStart ? " at start" : ""));
            std::vector<uint32_t> walked;
            for (uint32_t at = 0; at < numbers.numbers.size(); ++at) {
                const std::string& n = numbers.numbers[at].lowered;
                if (atStart ? n.starts_with(pattern) : n.find(pattern) != std::string::npos) walked.push_back(at);
            }
            std::vector<uint32_t> found;
            numbers.matching(pattern, atStart, found);
            // The walk collects indexes in rising order, so matching() must give the same order
            // and list each index once, even when a pattern occurs twice in a number.
            EXPECT_EQ(found, walked);
        }
    }
}

}  // namespace
