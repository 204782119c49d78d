// Attribution: the item collector, the area getters, queries over a data file
// made by the data-file writer, and the attribution texts of number objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "RuleTestSupport.h"
#include "platform/dispatch/Pump.h"
#include "tallis/number/AttrResult.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/PhoneNumberCache.h"
#include "tallis/number/testing/ScopedAttributionIndexScheduler.h"
#include "vellum/vellum.h"

namespace tallis {
namespace {

using Items = std::map<std::string, std::string>;

AttrParts partsOf(const AttrPartsView& view) {
    AttrParts parts;
    parts.country = view.country;
    for (int i = 0; i < 4; ++i) parts.area[i] = view.area[i];
    parts.telecom = view.telecom;
    parts.areaCode = view.areaCode;
    parts.yellowPage = view.yellowPage;
    return parts;
}

// The parts of a query, copied out.
bool queryAttributionParts(const std::string& number, AttrParts& parts) {
    return withAttributionParts(
        number,
        [](const AttrPartsView& found, bool, void* context) { *static_cast<AttrParts*>(context) = partsOf(found); },
        &parts);
}

Items collect(const std::vector<const char*>& entries) {
    Items items;
    for (const char* entry : entries) collectAttributionItems(entry, items);
    return items;
}

TEST(AttributionItemTest, EntriesMergeInOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        Items expected;
    };
    const Case cases[] = {
        {"key only", {"+8610"}, {}},
        {"mixed separators", {"+8610#c:X;a1:Y#tc:Z"}, {{"c", "X"}, {"a1", "Y"}, {"tc", "Z"}}},
        {"append", {"+8610#c:X;a1:Y", "+861012#+a1:W"}, {{"c", "X"}, {"a1", "YW"}}},
        {"replace", {"+8610#a1:Y", "+861012#a1:V"}, {{"a1", "V"}}},
        {"several plus signs", {"k#a1:Y", "k2#++a1:W"}, {{"a1", "YW"}}},
        {"append to nothing adds", {"k#+a2:W"}, {{"a2", "W"}}},
        {"empty name", {"k#:V"}, {{"", "V"}}},
        {"items without colon and empty items", {"k#abc;;#a1:Y;"}, {{"a1", "Y"}}},
        {"value up to the separator", {"k#ac:8610:x;tc:T"}, {{"ac", "8610:x"}, {"tc", "T"}}},
        {"empty text", {""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collect(c.entries), c.expected);
    }
}

TEST(AttributionItemTest, AreaGetters) {
    AttrResult r;
    r.items = {{"a1", "P1"}, {"a3", "P3"}, {"a0", "Z"}, {"a5", "F"}};
    EXPECT_EQ("P1P3", r.getFullArea(false));
    EXPECT_EQ("P1P3", r.getFullArea(true));
    EXPECT_EQ("Z", r.getArea(0));
    EXPECT_EQ("F", r.getArea(5));
    r.items = {{"a1", "P1"}, {"a2", "P2"}};
    EXPECT_EQ("P1/P2", r.getFullArea(false));
    r.items = {{"a1", "A"}, {"a2", "B"}, {"a3", "C"}, {"a4", "D"}};
    EXPECT_EQ("A/B/C/D", r.getFullArea(false));
    EXPECT_EQ("ABCD", r.getFullArea(true));
    r.items = {{"c", "中国"}, {"tc", "移动"}, {"ac", "8610"}, {"yp", "Bank"}};
    EXPECT_EQ("中国", r.getCountry());
    EXPECT_EQ("移动", r.getTelecome());
    EXPECT_EQ("8610", r.getAreaCode());
    EXPECT_EQ("Bank", r.getYellowPage());
    EXPECT_EQ("", r.getValue("t"));
}

// Opens a data file of the records as the attribution data for one test.
class AttributionDataTest : public testing::OptionsReset {
protected:
    void open(const std::vector<datafile_writer::Record>& records) {
        data_ = std::make_unique<testing::AttributionFile>(records);
        file_ = data_->file();
    }
    void TearDown() override {
        clearPhoneNumberCache();
        data_.reset();
        OptionsReset::TearDown();
    }
    std::unique_ptr<testing::AttributionFile> data_;
    FILE* file_ = nullptr;
};

TEST_F(AttributionDataTest, PrefixEntriesAreCollectedShortestFirst) {
    open({{"+8610", "c:中国;a1:北京;ac:8610"}, {"+861012", "+a1:X"}, {"+8621", "c:中国;a1:上海"}});
    AttrResult r;
    EXPECT_TRUE(queryNumberAttribution("+861012345678", r));
    EXPECT_EQ("北京X", r.getArea(1));
    EXPECT_EQ("中国", r.getCountry());
    // An entry whose key is the whole number is merged once.
    EXPECT_TRUE(queryNumberAttribution("+861012", r));
    EXPECT_EQ("北京X", r.getArea(1));
    EXPECT_TRUE(queryNumberAttribution("+8621999", r));
    EXPECT_EQ("上海", r.getArea(1));
    EXPECT_FALSE(queryNumberAttribution("+852123", r));
    EXPECT_TRUE(r.items.empty());
    EXPECT_FALSE(queryNumberAttribution("", r));
}

TEST_F(AttributionDataTest, KeyIsTheFirstTwentyCharacters) {
    open({{"+8610123456789012345", "a1:Long"}, {"+86101234567890123456", "a1:Longer"}});
    AttrResult r;
    EXPECT_TRUE(queryNumberAttribution("+861012345678901234567890", r));
    EXPECT_EQ("Long", r.getArea(1));
}

TEST_F(AttributionDataTest, OpeningTwiceKeepsTheFirstData) {
    open({{"+8610", "a1:北京"}});
    vl_handle* first = openAttributionData(file_);
    EXPECT_EQ(openAttributionData(nullptr), first);
    closeAttributionData();
    EXPECT_FALSE(isAttributionDataOpen());
    closeAttributionData();
    AttrResult r;
    EXPECT_FALSE(queryNumberAttribution("+861012345678", r));
}

// The parts a number object shows, as a tuple to compare.
auto partsTuple(const AttrParts& p) {
    return std::make_tuple(p.country, p.area[0], p.area[1], p.area[2], p.area[3], p.telecom, p.areaCode, p.yellowPage);
}

// The parts of the library's own answer.
AttrParts partsOfItems(const Items& items) {
    auto item = [&items](const char* name) {
        auto found = items.find(name);
        return found == items.end() ? std::string() : found->second;
    };
    AttrParts p;
    p.country = item("c");
    for (int i = 0; i < 4; ++i) p.area[i] = item(("a" + std::to_string(i + 1)).c_str());
    p.telecom = item("tc");
    p.areaCode = item("ac");
    p.yellowPage = item("yp");
    return p;
}

// The library's own answer for the number over the data file: the entries whose
// key is a leading part of its first 20 characters, each text merged once.
std::pair<bool, Items> libraryAnswer(FILE* file, const std::string& number) {
    vl_data_source source{};
    source.kind = VL_SOURCE_STREAM;
    source.handle = file;
    source.length = vl_file_seek(&source, 0, 2);
    vl_file_seek(&source, 0, 0);
    vl_handle* handle = vl_open(&source, 1);
    if (!handle) return {false, {}};
    struct Seen {
        std::vector<std::string> texts;
        Items items;
    } seen;
    const size_t n = std::min<size_t>(number.size(), 20);
    std::vector<uint16_t> key(n);
    auto request = std::make_unique<vl_query_request>();
    for (size_t i = 0; i < n; ++i) {
        key[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(number[i])));
        request->alternatives[i] = &key[i];
        request->keys_size[i] = 1;
    }
    request->positions = static_cast<int>(n);
    request->max_results = 2;
    request->exact = 1;
    request->query_id = 1;
    request->user_data = &seen;
    request->callback = [](void* data, const char* text) {
        auto& s = *static_cast<Seen*>(data);
        if (!text || std::find(s.texts.begin(), s.texts.end(), text) != s.texts.end()) return;
        s.texts.emplace_back(text);
        collectAttributionItems(text, s.items);
    };
    vl_result_record records[2]{};
    vl_query_result result{0, records};
    vl_query(handle, request.get(), &result);
    for (auto& record : records) vl_free_items(&record);
    vl_close(handle);
    return {!seen.items.empty(), seen.items};
}

// Entries that lead into one another, replace and append, end early and run long.
const std::vector<datafile_writer::Record>& libraryCaseRecords() {
    static const std::vector<datafile_writer::Record> records = {{"+86", "c:中国"},
                                                                 {"+8610", "a1:北京;ac:8610"},
                                                                 {"+861012", "+a1:X;tc:T"},
                                                                 {"+8613", "tc:移动"},
                                                                 {"+86138", "a1:;a2:;ac:"},
                                                                 {"+8613800", "a1:北京;ac:8610"},
                                                                 {"+861380012", "a2:Deep"},
                                                                 {"+8613801", "a2:Eight"},
                                                                 {"+86138011", "+a2:Nine"},
                                                                 {"+8610123456789012345", "a1:Long"},
                                                                 {"+86101234567890123456", "a1:Longer"},
                                                                 {"10086", "yp:客服"},
                                                                 {"+1", "c:美国"}};
    return records;
}

// Numbers that meet those entries in every way a walk can.
const char* const kLibraryCaseNumbers[] = {"+861012345678",
                                           "+861012",
                                           "+8610",
                                           "+86",
                                           "+8",
                                           "",
                                           "+8613800138000",
                                           "+8613800123456",
                                           "+861380012",
                                           "+86138001",
                                           "+8613800",
                                           "+8613801",
                                           "+861380112345",
                                           "+861380199999",
                                           "+8613812345678",
                                           "+861012345678901234567890",
                                           "10086",
                                           "100861",
                                           "1008",
                                           "62345678",
                                           "6",
                                           "+12125551234",
                                           "+86#10",
                                           "+86\xe4\xb8\xad",
                                           "+852123",
                                           "+85",
                                           "+861012#a1:Z"};

// Both queries answer as the library's own walk does: through the pieces made
// on first need before the index is built, and through the index.
TEST_F(AttributionDataTest, IndexAnswersAsTheLibraryDoes) {
    open(libraryCaseRecords());
    const auto& numbers = kLibraryCaseNumbers;
    std::vector<std::pair<bool, Items>> before;
    for (const char* number : numbers) before.push_back(libraryAnswer(file_, number));
    // Twice, in the opposite order the second time, each number through both
    // queries: what is made for one number serves the others as well.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < std::size(numbers); ++k) {
            const size_t i = pass ? std::size(numbers) - 1 - k : k;
            AttrResult r;
            AttrParts parts;
            if (pass) {
                EXPECT_EQ(queryNumberAttribution(numbers[i], r), before[i].first) << numbers[i];
                EXPECT_EQ(queryAttributionParts(numbers[i], parts), before[i].first) << numbers[i];
            } else {
                EXPECT_EQ(queryAttributionParts(numbers[i], parts), before[i].first) << numbers[i];
                EXPECT_EQ(queryNumberAttribution(numbers[i], r), before[i].first) << numbers[i];
            }
            EXPECT_EQ(r.items, before[i].second) << numbers[i];
            EXPECT_EQ(partsTuple(parts), partsTuple(partsOfItems(before[i].second))) << numbers[i];
        }
    }
    EXPECT_FALSE(isAttributionIndexBuilt());
    ASSERT_TRUE(buildAttributionIndex());
    EXPECT_TRUE(isAttributionIndexBuilt());
    EXPECT_TRUE(buildAttributionIndex());  // already built
    for (size_t i = 0; i < std::size(numbers); ++i) {
        AttrResult r;
        EXPECT_EQ(queryNumberAttribution(numbers[i], r), before[i].first) << numbers[i];
        EXPECT_EQ(r.items, before[i].second) << numbers[i];
    }
    for (size_t i = 0; i < std::size(numbers); ++i) {
        AttrParts parts;
        EXPECT_EQ(queryAttributionParts(numbers[i], parts), before[i].first) << numbers[i];
        EXPECT_EQ(partsTuple(parts), partsTuple(partsOfItems(before[i].second))) << numbers[i];
    }
    AttrResult r;
    ASSERT_TRUE(queryNumberAttribution("+861012345678", r));
    EXPECT_EQ("北京X", r.getArea(1));
    // Closing drops the index with the data.
    closeAttributionData();
    EXPECT_FALSE(isAttributionIndexBuilt());
    EXPECT_FALSE(buildAttributionIndex());
    EXPECT_FALSE(queryNumberAttribution("+861012345678", r));
}

// The index file the build writes beside the data: opened with the data, it answers
// every query at once, as the library does, and nothing is built or handed over.
class AttributionIndexFileTest : public AttributionDataTest {
protected:
    void SetUp() override {
        AttributionDataTest::SetUp();
        open(libraryCaseRecords());
        for (const char* number : kLibraryCaseNumbers) before_.push_back(libraryAnswer(file_, number));
        indexPath_ = data_->path() + ".idx";
    }
    void TearDown() override {
        std::filesystem::remove(indexPath_);
        AttributionDataTest::TearDown();
    }
    // Opens the data again, with the index file.
    void reopenWithIndex() {
        closeAttributionData();
        ASSERT_NE(openAttributionData(file_, indexPath_), nullptr);
    }
    void expectLibraryAnswers() {
        for (size_t i = 0; i < std::size(kLibraryCaseNumbers); ++i) {
            const char* number = kLibraryCaseNumbers[i];
            AttrResult r;
            AttrParts parts;
            EXPECT_EQ(queryNumberAttribution(number, r), before_[i].first) << number;
            EXPECT_EQ(r.items, before_[i].second) << number;
            EXPECT_EQ(queryAttributionParts(number, parts), before_[i].first) << number;
            EXPECT_EQ(partsTuple(parts), partsTuple(partsOfItems(before_[i].second))) << number;
        }
    }
    std::vector<std::pair<bool, Items>> before_;
    std::string indexPath_;
};

TEST_F(AttributionIndexFileTest, AnswersAtOnceAsTheLibraryDoes) {
    std::string error;
    ASSERT_TRUE(writeAttributionIndex(data_->path(), indexPath_, &error)) << error;
    std::vector<std::function<void()>> handedOver;
    ScopedAttributionIndexScheduler held([&handedOver](std::function<void()> job) { handedOver.push_back(job); });
    reopenWithIndex();
    // The mapping is handed over; until it has run, the buckets answer.
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_FALSE(isAttributionIndexBuilt());
    expectLibraryAnswers();
    handedOver[0]();
    EXPECT_TRUE(isAttributionIndexBuilt());
    expectLibraryAnswers();
    EXPECT_TRUE(buildAttributionIndex());  // in place already
    EXPECT_EQ(handedOver.size(), 1u);      // nothing built
    // A mapping that runs after its data was closed, or opened again, puts nothing in place.
    reopenWithIndex();
    ASSERT_EQ(handedOver.size(), 2u);
    closeAttributionData();
    ASSERT_NE(openAttributionData(file_), nullptr);
    handedOver[1]();
    EXPECT_FALSE(isAttributionIndexBuilt());
    closeAttributionData();  // the mapping goes with the data
    EXPECT_FALSE(isAttributionIndexBuilt());
    AttrResult r;
    EXPECT_FALSE(queryNumberAttribution("+861012345678", r));
}

// An index file that is not this data's, whole, is left aside: the answers are the
// library's, and the index is built as without the file.
TEST_F(AttributionIndexFileTest, UnusableFileIsLeftAside) {
    std::string error;
    const std::string goodPath = indexPath_ + ".good";
    ASSERT_TRUE(writeAttributionIndex(data_->path(), goodPath, &error)) << error;
    const std::string otherData = indexPath_ + ".other.img";
    ASSERT_TRUE(datafile_writer::writeFiles({{"+8610", "a1:上海"}}, {}, otherData, error)) << error;
    const std::string otherIndex = indexPath_ + ".other";
    ASSERT_TRUE(writeAttributionIndex(otherData, otherIndex, &error)) << error;
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string good = read(goodPath);
    ASSERT_GT(good.size(), 64u);
    auto changed = [&good](size_t at, char by) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ by);
        return bytes;
    };
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: no file
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty", std::string()},
        {"made for other data", read(otherIndex)},
        {"a damaged byte", changed(good.size() / 2, 0x40)},
        {"cut short", good.substr(0, good.size() - 8)},
        {"longer", good + std::string(8, '\0')},
        {"another version", changed(8, 0x01)},
        {"a header alone", good.substr(0, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(indexPath_);
        if (c.bytes) std::ofstream(indexPath_, std::ios::binary) << *c.bytes;
        ScopedAttributionIndexScheduler noBuild(nullptr);
        reopenWithIndex();
        EXPECT_FALSE(isAttributionIndexBuilt());
        expectLibraryAnswers();
        ASSERT_TRUE(buildAttributionIndex());  // built as without the file
        expectLibraryAnswers();
    }
    for (const std::string& path : {goodPath, otherData, otherIndex}) std::filesystem::remove(path);
}

TEST_F(AttributionIndexFileTest, WritingFailsOnWhatIsNotData) {
    std::string error;
    EXPECT_FALSE(writeAttributionIndex(indexPath_ + ".missing", indexPath_, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    std::ofstream(indexPath_ + ".text") << "not attribution data";
    error.clear();
    EXPECT_FALSE(writeAttributionIndex(indexPath_ + ".text", indexPath_, &error));
    EXPECT_NE(error.find("is not attribution data"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(indexPath_));
    std::filesystem::remove(indexPath_ + ".text");
}

// Before any index, answers follow the open data: what was made for data that is
// closed goes with it.
TEST_F(AttributionDataTest, AnswersBeforeTheIndexFollowAReplacedFile) {
    AttrParts parts;
    open({{"+8610", "a1:北京"}, {"+8613800", "a2:A"}});
    ASSERT_TRUE(queryAttributionParts("+861012345678", parts));
    EXPECT_EQ("北京", parts.area[0]);
    ASSERT_TRUE(queryAttributionParts("+8613800138000", parts));
    EXPECT_EQ("A", parts.area[1]);
    data_.reset();
    EXPECT_FALSE(queryAttributionParts("+861012345678", parts));
    EXPECT_EQ("", parts.area[0]);
    open({{"+8610", "a1:上海"}, {"+8613800", "a2:B"}});
    EXPECT_FALSE(isAttributionIndexBuilt());
    ASSERT_TRUE(queryAttributionParts("+861012345678", parts));
    EXPECT_EQ("上海", parts.area[0]);
    ASSERT_TRUE(queryAttributionParts("+8613800138000", parts));
    EXPECT_EQ("B", parts.area[1]);
}

// Data whose keys of eight characters are each the leading part of numbers of a bucket of
// their own: more keys than the bucket table holds.
class AttributionBucketTest : public AttributionDataTest {
protected:
    static constexpr size_t kKeys = kAttributionBucketsBeforeIndex + 16;
    static std::string keyOf(size_t i) { return "+86" + std::to_string(10000 + i); }
    void openBuckets() {
        std::vector<datafile_writer::Record> records = {{"+86", "c:中国"}};
        for (size_t i = 0; i < kKeys; ++i) records.push_back({keyOf(i), "a1:A" + std::to_string(i)});
        open(records);
    }
    // Asks for the numbers of buckets [from, to) through either query; each answer checked.
    static void ask(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const std::string number = keyOf(i) + "123";
            AttrParts parts;
            AttrResult r;
            const bool found = i % 2 ? queryAttributionParts(number, parts) : queryNumberAttribution(number, r);
            ASSERT_TRUE(found) << number;
            ASSERT_EQ("A" + std::to_string(i), i % 2 ? parts.area[0] : r.getArea(1)) << number;
        }
    }
};

// Opening the data builds no index: the query that finds the bucket table full
// hands one build to the scheduler, once for each opening of the data; until
// the index is in place, and without a scheduler, answers stay the data's.
TEST_F(AttributionBucketTest, AFullBucketTableHandsOverOneIndexBuild) {
    std::vector<std::function<void()>> queued;
    std::optional<ScopedAttributionIndexScheduler> scheduler;
    scheduler.emplace([&](std::function<void()> task) { queued.push_back(std::move(task)); });

    openBuckets();
    EXPECT_TRUE(queued.empty());
    ask(0, kAttributionBucketsBeforeIndex);
    ask(0, 4);  // buckets made already: nothing new
    EXPECT_TRUE(queued.empty());
    ask(kAttributionBucketsBeforeIndex, kAttributionBucketsBeforeIndex + 1);  // the table is full
    ASSERT_EQ(1u, queued.size());
    EXPECT_FALSE(isAttributionIndexBuilt());
    ask(0, kKeys);  // the table fills again meanwhile: still the one build
    ASSERT_EQ(1u, queued.size());
    std::exchange(queued, {})[0]();
    EXPECT_TRUE(isAttributionIndexBuilt());
    ask(0, kKeys);

    // Closed and opened again: the build handed over before is dropped, and the
    // new opening counts anew.
    data_.reset();
    openBuckets();
    ask(0, kAttributionBucketsBeforeIndex + 1);
    auto stale = std::exchange(queued, {});
    ASSERT_EQ(1u, stale.size());
    data_.reset();
    openBuckets();
    stale[0]();
    EXPECT_FALSE(isAttributionIndexBuilt());
    ask(0, kAttributionBucketsBeforeIndex);
    EXPECT_TRUE(queued.empty());

    // Without a scheduler, a full table is made again as needed and nothing is built.
    scheduler.reset();
    ScopedAttributionIndexScheduler none(nullptr);
    ask(0, kKeys);
    EXPECT_FALSE(isAttributionIndexBuilt());
    EXPECT_TRUE(queued.empty());
}

// The application's own scheduler: the build a full table hands over runs on the
// background queue and puts the index in place.
TEST_F(AttributionBucketTest, TheHandedOverBuildRunsOnTheBackgroundQueue) {
    openBuckets();
    ask(0, kAttributionBucketsBeforeIndex + 1);
    EXPECT_TRUE(platform::pumpUntil([] { return isAttributionIndexBuilt(); }));
    ask(0, kKeys);
}

TEST(AttributionOpenTest, MissingOrUnreadableFileLeavesAttributionEmpty) {
    EXPECT_EQ(nullptr, openAttributionData(nullptr));
    const auto path = std::filesystem::temp_directory_path() / ("numberattr_bad_" + std::to_string(::getpid()));
    FILE* f = std::fopen(path.c_str(), "w+");
    ASSERT_NE(f, nullptr);
    std::fputs("not a data file", f);
    std::fflush(f);
    EXPECT_EQ(nullptr, openAttributionData(f));
    std::fclose(f);
    std::filesystem::remove(path);
    AttrResult r;
    EXPECT_FALSE(queryNumberAttribution("+861012345678", r));
    PhoneNumber number("+861012345678", 0);
    EXPECT_EQ("", number.getAttributionText());
}

TEST_F(AttributionDataTest, TextsOfNumberObjects) {
    open({{"+8610", "c:中国;a1:北京;ac:8610"},
          {"+86138", "c:中国;tc:移动"},
          {"+861380013", "a1:北京"},
          {"+8695588", "yp:Bank"},
          {"+1", "c:USA"},
          {"+1212", "a2:New York;a3:NY"}});
    setSim("46000", "010");
    setNetwork("46000", "010");
    struct Case {
        const char* typed;
        const char* full;
        const char* areaCode;
        const char* shortText;
    };
    const Case cases[] = {
        {"01012345678", "北京", "8610", "北京"},
        // A local number is looked up as typed, which no entry holds.
        {"62345678", "", "", ""},
        {"13800138000", "北京移动", "", "北京"},
        {"+12125551234", "USA New York/NY", "", "USA New York/NY"},
        {"95588", "Local service", "Local service", "Local service"},
        {"+01912345", "VoIP call", "VoIP call", "VoIP call"},
        {"000886123456", "Taiwan long-distance call", "Taiwan long-distance call", "Taiwan long-distance call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PhoneNumber n(c.typed, 0);
        EXPECT_EQ(n.getAttribution(1), c.full);
        EXPECT_EQ(n.getAttribution(2), c.areaCode);
        EXPECT_EQ(n.getAttribution(3), c.shortText);
    }
    // Other kinds are empty, apart from the fixed texts that come before the query.
    EXPECT_EQ("", PhoneNumber("01012345678", 0).getAttribution(4));
    EXPECT_EQ("Local service", PhoneNumber("95588", 0).getAttribution(4));
}

TEST_F(AttributionDataTest, CountryShownWhenNothingElseIsKnown) {
    open({{"+86139", "c:中国"}});
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumber n("13912345678", 0);
    EXPECT_EQ("中国 ", n.getAttributionText());
}

// The dial pad's remembered forms answer as the number object does, and never outlive
// what they came from: the data closed or replaced, the cache emptied after the options
// changed.
TEST_F(AttributionDataTest, DialPadFormsFollowTheDataAndTheOptions) {
    open({{"+8610", "c:中国;a1:北京"}, {"+86138", "c:中国;tc:移动"}, {"+861380013", "a1:北京"}, {"+8621", "a1:上海"}});
    setSim("46000", "010");
    setNetwork("46000", "010");
    auto expectForms = [](const std::string& typed, const std::string& form, const std::string& text) {
        SCOPED_TRACE(typed);
        for (int asked = 0; asked < 2; ++asked) {  // first seen, then remembered
            const DialPadForms forms = getCachedDialPadForms(typed, 1);
            EXPECT_EQ(forms.localOrNormalized, form);
            EXPECT_EQ(forms.attribution, text);
        }
    };
    expectForms("13800138000", "+8613800138000", "北京移动");
    expectForms("01062345678", "+861062345678", "北京");
    expectForms("62345678", "62345678", "");  // a local number: short text, looked up as typed
    expectForms("95588", "95588", "Local service");
    data_.reset();
    expectForms("13800138000", "+8613800138000", "");
    open({{"+86138", "c:中国;tc:联通"}});
    expectForms("13800138000", "+8613800138000", "中国 联通");  // no area: the country shown
    ASSERT_TRUE(buildAttributionIndex());                       // the same answers through the index
    expectForms("13800138000", "+8613800138000", "中国 联通");
    // Another country's network, the cache emptied as the number layer does on every change.
    setNetwork("310260", "");
    clearPhoneNumberCache();
    EXPECT_EQ(getCachedDialPadForms("13800138000", 1).attribution, PhoneNumber("13800138000", 1).getAttribution(3));
    EXPECT_EQ(getCachedDialPadForms("95588", 1).localOrNormalized,
              PhoneNumber("95588", 1).getLocalOrNormalizedNumber());
    EXPECT_NE(getCachedDialPadForms("95588", 1).attribution, "Local service");
}

// Many numbers through the dial pad's table, which grows, is emptied and made smaller:
// each number, first seen or remembered, keeps its own forms.
TEST_F(AttributionDataTest, DialPadFormsOfManyNumbersStayTheirOwn) {
    open({{"+86138", "c:中国;tc:移动"}, {"+861380013", "a1:北京"}, {"+861390013", "a1:上海"}});
    setSim("46000", "010");
    setNetwork("46000", "010");
    for (const int count : {3000, 40, 3000}) {
        SCOPED_TRACE(count);
        clearPhoneNumberCache();
        std::vector<std::string> typed;
        for (int i = 0; i < count; ++i) {
            char digits[8];
            std::snprintf(digits, sizeof(digits), "%04d", i);
            typed.push_back(std::string(i % 2 ? "1380013" : "1390013") + digits);
        }
        for (int asked = 0; asked < 2; ++asked) {  // first seen, then remembered
            for (const std::string& n : typed) {
                const DialPadForms forms = getCachedDialPadForms(n, 1);
                ASSERT_EQ(forms.localOrNormalized, "+86" + n);
                ASSERT_EQ(forms.attribution, n[2] == '8' ? "北京移动" : "上海") << n;
            }
        }
        // An IP-call prefix in front: the rest's forms, first seen and remembered.
        for (int asked = 0; asked < 2; ++asked)
            EXPECT_EQ(getCachedDialPadForms("17951" + typed[1], 1).attribution, "北京移动");
    }
}

}  // namespace
}  // namespace tallis
