// Query semantics: exact, prefix rounds and continuation, callback delivery,
// fuzzy edits, characters outside the map and the result limits.
#include "VellumTestSupport.h"

#include <algorithm>

using namespace vellum_test;

namespace {

// Fixture holding one opened file of eight records, given in key order, where short keys are
// prefixes of longer ones and "123" has two values. The framework builds a new fixture for each
// test, so the query state kept in a handle doesn't pass from one test to the next. Changing a
// record here changes expected lists in several tests below, including the entry numbers.
class QueryTest : public ::testing::Test {
protected:
    QueryTest()
        : file_(buildOrDie({{"12", "c"},
                            {"123", "a"},
                            {"123", "f"},
                            {"1234", "b"},
                            {"1235", "g"},
                            {"12345", "h"},
                            {"125", "d"},
                            {"13", "e"}})) {}
    OpenFile file_;
    // Incremented before use, so the first query runs under id 101. Tests that care about
    // continuation set small ids of their own.
    int id_ = 100;
};

// Runs one table of queries against the shared file. Plain queries must return results in the
// order listed, while callback queries may deliver them in another order.
TEST_F(QueryTest, EdgeCases) {
    struct Case {
        const char* name;
        std::u16string key;
        int exact, fuzzy;
        bool callback;
        int max;
        std::vector<std::string> expected;  // in order
    };
    // The expected lists also show which fuzzy edits are accepted. "1324" finds "1234" by swapping
    // 3 and 2, "124" finds it by taking in a stored 3, and "19234" by dropping the 9. A replaced
    // symbol isn't among them: "124" doesn't list "125#d". With exact off, a fuzzy match also
    // brings in the longer key "12345".
    const Case cases[] = {
        {"exact returns key#value, not longer keys", u"123", 1, 0, false, 10, {"123#a", "123#f"}},
        {"exact short key", u"12", 1, 0, false, 10, {"12#c"}},
        {"exact unknown key", u"124", 1, 0, false, 10, {}},
        {"exact result limit", u"123", 1, 0, false, 1, {"123#a"}},
        {"missing character matches nothing", u"1x3", 1, 0, false, 10, {}},
        {"missing character in prefix query", u"1x", 0, 0, false, 10, {}},
        {"prefix in rounds of increasing length",
         u"12",
         0,
         0,
         false,
         10,
         {"12#c", "123#a", "123#f", "125#d", "1234#b", "1235#g", "12345#h"}},
        {"prefix stops at the limit", u"12", 0, 0, false, 3, {"12#c", "123#a", "123#f"}},
        {"empty key lists everything",
         u"",
         0,
         0,
         false,
         20,
         {"12#c", "13#e", "123#a", "123#f", "125#d", "1234#b", "1235#g", "12345#h"}},
        {"callback: prefixes of the number, the equal key twice",
         u"12345",
         1,
         0,
         true,
         2,
         {"12#c", "123#a", "123#f", "1234#b", "12345#h", "12345#h"}},
        {"callback: no key equal", u"12349", 1, 0, true, 2, {"12#c", "123#a", "123#f", "1234#b"}},
        {"callback without exact adds longer keys",
         u"1234",
         0,
         0,
         true,
         2,
         {"12#c", "123#a", "123#f", "1234#b", "1234#b", "12345#h", "12345#h"}},
        {"fuzzy: swapped pair", u"1324", 1, 1, false, 10, {"1234#b"}},
        {"fuzzy: extra stored symbol", u"124", 0, 1, false, 10, {"1234#b", "12345#h"}},
        {"fuzzy: missing key symbol", u"19234", 0, 1, false, 10, {"1234#b", "12345#h"}},
        {"fuzzy off: no edits", u"1324", 1, 0, false, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an id of its own, because a repeated id continues the previous query
        // and would return what is left of it, not a new first page.
        Query q{c.key, c.exact, c.fuzzy, c.max, ++id_};
        std::vector<std::string> got = c.callback ? runCallback(file_.handle, q) : texts(run(file_.handle, q));
        if (c.callback) {
            // Delivery order follows the walk; compare as multisets.
            std::vector<std::string> want = c.expected;
            // Sorting keeps repeats, so the case that expects "12345#h" twice fails if it is
            // delivered once. A set would hide that.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(want, got);
        } else {
            EXPECT_EQ(c.expected, got);
        }
    }
}

// Seven strings begin with "12" and each call takes two, so the calls return 2, 2, 2 and 1 results
// and then none. The split between calls may fall inside a key: "123#a" ends the first page and
// "123#f" opens the second.
TEST_F(QueryTest, SameIdContinuesAndNewIdStartsAfresh) {
    Query q{u"12", 0, 0, 2, 7};
    EXPECT_EQ((std::vector<std::string>{"12#c", "123#a"}), texts(run(file_.handle, q)));
    EXPECT_EQ((std::vector<std::string>{"123#f", "125#d"}), texts(run(file_.handle, q)));
    EXPECT_EQ((std::vector<std::string>{"1234#b", "1235#g"}), texts(run(file_.handle, q)));
    EXPECT_EQ((std::vector<std::string>{"12345#h"}), texts(run(file_.handle, q)));
    // A finished query stays finished: the same id gives an empty result and doesn't wrap round to
    // the start.
    EXPECT_TRUE(run(file_.handle, q).empty());
    q.id = 8;
    EXPECT_EQ((std::vector<std::string>{"12#c", "123#a"}), texts(run(file_.handle, q)));
    // Exact continuation drains without repeating.
    Query e{u"123", 1, 0, 1, 9};
    EXPECT_EQ((std::vector<std::string>{"123#a"}), texts(run(file_.handle, e)));
    EXPECT_EQ((std::vector<std::string>{"123#f"}), texts(run(file_.handle, e)));
    EXPECT_TRUE(run(file_.handle, e).empty());
}

// Entry numbers follow the sorted order of the whole strings, not the order in which a query
// returns them. Since '#' sorts before the digits, "12#c" comes before "123#a", and "12345#h"
// before "1235#g", although the query delivers shorter keys first.
TEST_F(QueryTest, EntryNumbersCountInOrder) {
    // A limit of 20 is above the eight stored strings, so one call returns them all.
    auto hits = run(file_.handle, Query{u"", 0, 0, 20, 1});
    std::vector<std::pair<std::string, int>> got;
    for (auto& h : hits) got.push_back({h.text, h.entry});
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::vector<std::string> order;
    for (auto& g : got) order.push_back(g.first);
    EXPECT_EQ((std::vector<std::string>{"12#c", "123#a", "123#f", "1234#b", "12345#h", "1235#g", "125#d", "13#e"}),
              order);
    // Numbering starts at 0, so eight strings end at 7.
    EXPECT_EQ(0, got.front().second);
    EXPECT_EQ(7, got.back().second);
}

// How far stored strings follow a key, in both kinds of file.
TEST_F(QueryTest, PrefixLength) {
    datafile_writer::Options o;
    o.forceUtf8 = true;
    OpenFile utf8(buildOrDie({{"12", "c"}, {"123", "a"}, {"1234", "b"}, {"12345", "h"}, {"13", "e"}, {"1中", "f"}}, o));
    struct Case {
        std::u16string key;
        int expected;
    };
    // Each key must give the same length in both files, though they hold different records. "125"
    // couldn't be used: it is stored in the first file, giving 3, but in the second only "12"
    // would match, giving 2.
    const Case cases[] = {
        {u"", 0},     {u"1", 1}, {u"12", 2}, {u"124", 2}, {u"1234", 4}, {u"123456", 5},  // longer than any string
        {u"2", 0},                                                                       // nothing begins with it
        {u"1x", 1},                                                                      // a character outside the map
        {u"12#", 3},  // strings, not keys: "12#c" begins with it
        {u"13#e", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
        const auto* key = reinterpret_cast<const uint16_t*>(c.key.data());
        EXPECT_EQ(c.expected, vl_prefix_length(file_.handle, key, int(c.key.size())));
        EXPECT_EQ(c.expected, vl_prefix_length(utf8.handle, key, int(c.key.size())));
    }
    // A character of several UTF-8 bytes counts once, and whole.
    EXPECT_EQ(2, vl_prefix_length(utf8.handle, reinterpret_cast<const uint16_t*>(u"1中#"), 2));
    // The two characters share their first two UTF-8 bytes, E4 B8, and differ in the third. A
    // match that stops inside a character must not count it, so only the "1" remains.
    EXPECT_EQ(1, vl_prefix_length(utf8.handle, reinterpret_cast<const uint16_t*>(u"1串"), 2));
    // Missing arguments give an error code, which keeps them apart from 0, the valid answer when
    // nothing matches.
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_prefix_length(nullptr, reinterpret_cast<const uint16_t*>(u"1"), 1));
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_prefix_length(file_.handle, nullptr, 1));
}

TEST(QueryLimits, ManyResultsRestartFromTheRootWithoutRepeats) {
    // More than eight resume points: later rounds walk from the root again.
    std::vector<datafile_writer::Record> records;
    for (int i = 0; i < 40; ++i) records.push_back({std::to_string(10 + i), "v"});
    // The keys "100" to "139" all match "1", but of the two-digit keys above only "10" to "19" do.
    // The other thirty must stay out of the results.
    for (int i = 0; i < 40; ++i) records.push_back({std::to_string(100 + i), "w"});
    OpenFile file(buildOrDie(records));
    Query q{u"1", 0, 0, 10, 1};
    std::vector<std::string> all;
    // Fifty results at ten a call need five calls and a sixth that comes back empty. The bound of
    // 20 ends the test even if the query never runs dry.
    for (int call = 0; call < 20; ++call) {
        auto t = texts(run(file.handle, q));
        if (t.empty()) break;
        all.insert(all.end(), t.begin(), t.end());
    }
    EXPECT_EQ(50u, all.size());  // "10".."19" and "100".."139"
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    // std::unique only finds equal neighbours, hence the sorted copy. It returns the end when no
    // string was delivered twice.
    EXPECT_EQ(sorted.end(), std::unique(sorted.begin(), sorted.end()));
}

TEST(QueryLimits, The640thQueuedResultIsDropped) {
    std::vector<datafile_writer::Record> records;
    for (int i = 0; i < 700; ++i) records.push_back({std::to_string(1000 + i), "v"});
    OpenFile file(buildOrDie(records));
    // All 700 keys, "1000" to "1699", begin with "1" and the request allows 700 results, so
    // neither the data nor the limit asked for decides the count, only the queue.
    auto hits = run(file.handle, Query{u"1", 0, 0, 700, 1});
    EXPECT_EQ(size_t(VL_MAX_RESULTS_QUEUED), hits.size());
}

TEST(QueryLimits, Utf8ModeRefusesTwoAlternatives) {
    datafile_writer::Options o;
    o.forceUtf8 = true;
    OpenFile file(buildOrDie({{"12", "a"}}, o));
    vl_query_request r;
    Query q{u"12", 1};
    fillRequest(q, r);
    const uint16_t two[] = {'1', '2'};
    // Replaces the single character that fillRequest set for the first position by a choice of
    // two, so the request means "12" or "22".
    r.alternatives[0] = two;
    r.keys_size[0] = 2;
    vl_result_record records[2];
    vl_query_result result{0, records};
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_query(file.handle, &r, &result));
    EXPECT_EQ(0, result.count);
    // One alternative per position works, and several alternatives in map mode too.
    EXPECT_EQ((std::vector<std::string>{"12#a"}), texts(run(file.handle, q)));
    OpenFile mapped(buildOrDie({{"12", "a"}, {"22", "b"}}));
    Query both{u"12", 1, 0, 10, 3};
    fillRequest(both, r);
    // This has to follow fillRequest, which writes the request anew from the query.
    r.alternatives[0] = two;
    r.keys_size[0] = 2;
    vl_result_record more[10];
    vl_query_result res{0, more};
    ASSERT_EQ(VL_OK, vl_query(mapped.handle, &r, &res));
    EXPECT_EQ((std::vector<std::string>{"12#a", "22#b"}), texts(collect(res)));
}

TEST(QueryLimits, BadRequestsAreRefused) {
    OpenFile file(buildOrDie({{"1", "a"}}));
    vl_query_request r;
    fillRequest(Query{u"1", 1}, r);
    vl_query_result result{0, nullptr};
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_query(file.handle, &r, &result));  // no records for max results
    r.positions = 257;
    vl_result_record records[1];
    // Gives the request a record to write to and a matching limit, so that the number of positions
    // is the reason left for the refusal.
    result.records = records;
    r.max_results = 1;
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_query(file.handle, &r, &result));
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_query(nullptr, &r, &result));
}

}  // namespace
