// Files written by the writer read back exactly: every stored string with its
// entry number and typed values, in both character modes, with and without
// shared tails, value dictionaries and number columns; and hand-made jumps.
#include "VellumTestSupport.h"

#include <map>
#include <set>

using namespace vellum_test;
using datafile_writer::Record;

namespace {

// Turns a stored key back into the UTF-16 form that queries take. The lead byte gives the length
// and the first bits, and each following byte adds six more. For E5 8C 97 the value goes from 5 to
// 0x14C to 0x5317. Input must be well-formed and at most three bytes a character, since each
// character becomes a single char16_t.
std::u16string fromUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        uint32_t cp;
        int n;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, n = 2;
        else
            cp = c & 0x0F, n = 3;
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
        out.push_back(char16_t(cp));
        i += size_t(n);
    }
    return out;
}

// Gives the UTF-8 form of the character at 0x4E00 + i, the reverse of what fromUtf8 does. For i =
// 0 the bytes are E4 B8 80. The fixed three-byte form fits the small indexes used here, below 300.
std::string cjk(int i) {
    std::u16string one(1, char16_t(0x4E00 + i));
    char buf[4];
    uint32_t cp = one[0];
    buf[0] = char(0xE0 | (cp >> 12));
    buf[1] = char(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = char(0x80 | (cp & 0x3F));
    // The length is passed because the buffer has no terminating zero.
    return std::string(buf, 3);
}

// One round-trip input. Records and options have to agree: each record carries as many column
// numbers as options.columnTypes has entries, because the test looks up the type by the column's
// position.
struct KeySet {
    const char* name;
    std::vector<Record> records;
    datafile_writer::Options options;
};

// Keys that are prefixes of others, keys with several values, values sharing tails.
std::vector<Record> numberRecords(bool typed, bool columns) {
    std::vector<Record> r;
    const char* places[] = {"北京;移动", "上海;联通", "广州;电信", "北京;联通"};
    for (int i = 0; i < 130; ++i) {
        std::string key = std::to_string(1380000 + i * 7);
        Record rec{key, places[i % 4], {}, {}};
        // Two thirds of the records get a text of type 2 or 3, and every seventh gets "shop" as
        // well. This mixes strings with no value, one and two: i = 3 has none, i = 1 has one, and
        // i = 7 has "标记2" of type 2 followed by "shop" of type 5.
        if (typed && i % 3) rec.values.push_back({"标记" + std::to_string(i % 5), 1 + i % 3});
        if (typed && i % 7 == 0) rec.values.push_back({"shop", 5});
        // The second number moves on once the first has run through 0 to 7, so the two columns
        // differ and a mix-up between them shows.
        if (columns) rec.columns = {i % 8, (i / 8) % 8};
        r.push_back(rec);
    }
    // "138" is a prefix of all the generated keys. The next record gives "1380000", already the
    // key of i = 0, a second value, and the last has no key at all, so its stored string begins
    // with '#'.
    r.push_back({"138", "北京;移动", {}, columns ? std::vector<int>{1, 2} : std::vector<int>{}});
    r.push_back({"1380000", "备用", {}, columns ? std::vector<int>{3, 4} : std::vector<int>{}});
    r.push_back({"", "empty key", {}, columns ? std::vector<int>{5, 6} : std::vector<int>{}});
    return r;
}

// Uses 300 different characters in the keys alone, one for each record, so every key is unique.
// The typed texts repeat every 17 records but their types every 4, so the same text occurs under
// several types: cjk(0) + "v" has type 1 at i = 0 and type 2 at i = 17.
std::vector<Record> wideRecords(bool typed) {
    std::vector<Record> r;
    for (int i = 0; i < 300; ++i) {
        Record rec{cjk(i) + std::to_string(i % 10), cjk(299 - i) + cjk(i / 2), {}, {}};
        if (typed) rec.values.push_back({cjk(i % 17) + "v", 1 + i % 4});
        r.push_back(rec);
    }
    return r;
}

// Builds the same six inputs with and without shared tails, twelve in all. Sharing may change how
// a file is laid out but not what is read from it, so the test expects the same of both halves.
std::vector<KeySet> keySets() {
    std::vector<KeySet> sets;
    for (bool share : {false, true}) {
        datafile_writer::Options o;
        o.shareTails = share;
        const std::string s = share ? " shared" : "";
        sets.push_back({"numbers", numberRecords(false, false), o});
        sets.push_back({"numbers typed", numberRecords(true, false), o});
        datafile_writer::Options c = o;
        // Two types for the two numbers that numberRecords adds when its second argument is true.
        c.columnTypes = {6, 7};
        sets.push_back({"numbers typed columns", numberRecords(true, true), c});
        datafile_writer::Options u = o;
        u.forceUtf8 = true;
        sets.push_back({"numbers forced utf8", numberRecords(true, false), u});
        sets.push_back({"over 255 characters", wideRecords(false), o});
        sets.push_back({"over 255 characters typed", wideRecords(true), o});
    }
    return sets;
}

// Builds the expected contents from the records alone, then asks for each key exactly and compares
// strings, entry numbers and items. The writer's entry list serves as the reference for numbering.
TEST(RoundTrip, EveryStoredStringReadsBackWithEntryNumberAndValues) {
    for (const KeySet& set : keySets()) {
        SCOPED_TRACE(std::string(set.name) + (set.options.shareTails ? " shared" : ""));
        datafile_writer::Output out = buildOrDie(set.records, set.options);
        OpenFile file(out);
        ASSERT_NE(file.handle, nullptr);
        // Expected per stored string: its typed values and columns.
        std::map<std::string, std::vector<Item>> expected;
        std::map<std::string, std::set<std::string>> byKey;
        for (const Record& r : set.records) {
            std::string s = r.key + "#" + r.value;
            auto& items = expected[s];
            // Columns belong to the stored string and go in once, ahead of the texts, which is the
            // order in which a hit lists its items.
            if (items.empty()) {
                for (size_t c = 0; c < r.columns.size(); ++c)
                    items.push_back({VL_ITEM_NUMBER, set.options.columnTypes[c], std::to_string(r.columns[c])});
            }
            for (auto& v : r.values) items.push_back({VL_ITEM_TEXT, v.type, v.text});
            byKey[r.key].insert(s);
        }
        // Records with the same key and value would share one entry, so the writer's list is
        // compared with the distinct strings, not with the number of records.
        ASSERT_EQ(expected.size(), out.entries.size());
        int query = 0;
        for (const auto& [key, strings] : byKey) {
            // The id goes up for each key, so every query starts afresh on this handle.
            std::vector<Hit> hits = run(file.handle, Query{fromUtf8(key), 1, 0, 300, ++query});
            std::set<std::string> got;
            for (const Hit& h : hits) {
                got.insert(h.text);
                // Both bounds are asserted before the number is used as an index, and the lower
                // one before the cast, which would turn a negative number into a huge one.
                ASSERT_GE(h.entry, 0);
                ASSERT_LT(size_t(h.entry), out.entries.size());
                EXPECT_EQ(h.text, out.entries[size_t(h.entry)]);
                EXPECT_EQ(expected[h.text], h.items) << h.text;
            }
            EXPECT_EQ(strings, got) << key;
        }
    }
}

// The four place names repeat over 130 keys, which leaves many equal tails to share. Sharing must
// make the file smaller and leave the entry list, and with it the numbering, unchanged.
TEST(RoundTrip, WriterSharesRepeatedTailsAndSortsEntries) {
    auto records = numberRecords(false, false);
    datafile_writer::Options plain;
    plain.shareTails = false;
    auto shared = buildOrDie(records);
    auto unshared = buildOrDie(records, plain);
    EXPECT_LT(shared.file.size(), unshared.file.size());
    EXPECT_EQ(shared.entries, unshared.entries);
    EXPECT_TRUE(std::is_sorted(shared.entries.begin(), shared.entries.end()));
    // The record without a key sorts first because '#' comes before the digits.
    EXPECT_EQ("#empty key", shared.entries.front());
}

TEST(RoundTrip, TypeMaskSelectsTypedValues) {
    auto out = buildOrDie({{"1", "a", {{"x", 1}, {"y", 2}, {"z", 3}}, {}}});
    OpenFile file(out);
    Query q{u"1", 1};
    // Bit 1 alone selects type 2, so "y" stays and the values of types 1 and 3 are left out.
    q.mask = 0x2;
    auto hits = run(file.handle, q);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ((std::vector<Item>{{VL_ITEM_TEXT, 2, "y"}}), hits[0].items);
    q.mask = 0;
    // Needed because the first query has already returned its only string, and the same id would
    // continue it and find nothing. With a mask of 0 the string is still found, only without
    // items.
    q.id = 2;
    hits = run(file.handle, q);
    ASSERT_EQ(1u, hits.size());
    EXPECT_TRUE(hits[0].items.empty());
}

// The table holds dictionary positions in the order of the record's values, not in sorted order:
// "b" was given first, so entry 0 reads 1, 0. The caller frees each table it gets.
TEST(RoundTrip, MapTableListsDictionaryEntries) {
    // Dictionary texts sorted: "a\x01" (0), "b\x02" (1). Entry 1 has no values.
    auto out = buildOrDie({{"1", "x", {{"b", 2}, {"a", 1}}, {}}, {"2", "y", {}, {}}});
    OpenFile file(out);
    vl_intvector* v = vl_get_map_table(file.handle, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(2, v->now);
    EXPECT_EQ(1, v->items[0]);
    EXPECT_EQ(0, v->items[1]);
    int value = 0;
    // Index 2 is one past the two items and must be refused.
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_intvector_get(v, 2, &value));
    vl_intvector_free(v);
    v = vl_get_map_table(file.handle, 1);
    // An entry without values gives an empty table, while an entry number past the last, as in the
    // final check, gives null.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(0, v->now);
    vl_intvector_free(v);
    EXPECT_EQ(nullptr, vl_get_map_table(file.handle, 2));
}

// Hand-made node streams with jumps. Symbols: "#"=0 "1"=1 "2"=2 "a"=3 "b"=4 "x"=5 "y"=6.
datafile_writer::StreamNode node(uint8_t sym, bool terminal, bool leaf, uint32_t skip = 0, uint32_t count = 0) {
    datafile_writer::StreamNode n;
    n.symbol = sym;
    n.terminal = terminal;
    n.leaf = leaf;
    // A node with a skip has a later sibling: its index plus skip is where that sibling stands. In
    // the first case below, "1" at index 1 with skip 4 leads to "2" at index 5. Count is the
    // number of strings passed over that way, which keeps entry numbers right.
    n.record = skip > 0;
    n.skip = skip;
    n.count = count;
    return n;
}

// Continues the walk at the node with index target. After run replayed nodes it returns to the
// node behind the jump; with a run of 0 it doesn't return, and the string ends where the target's
// chain ends.
datafile_writer::StreamNode jump(uint32_t target, uint32_t run) {
    datafile_writer::StreamNode n;
    n.jump = true;
    n.target = target;
    n.run = run;
    return n;
}

datafile_writer::FileSpec handMade(std::vector<datafile_writer::StreamNode> nodes) {
    datafile_writer::FileSpec fileLayout;
    // A symbol number is a position in this list, so its order must match the numbers used in the
    // node lists.
    fileLayout.primary.charmap = {'#', '1', '2', 'a', 'b', 'x', 'y'};
    fileLayout.primary.nodes = std::move(nodes);
    return fileLayout;
}

TEST(RoundTrip, HandMadeJumpsReadBack) {
    struct Case {
        const char* name;
        std::vector<datafile_writer::StreamNode> nodes;
        std::vector<std::string> strings;  // by entry number
    };
    // Skip counts stored nodes, but run counts nodes as replayed. In the last case "2" has skip 4,
    // with its jump counted as one node, while jump(7, 3) covers "a", "b" and "#", with the inner
    // jump counted as the two nodes it replays. In the sibling case the run of 4 includes the two
    // nodes of "#x" that are stepped over on the way to "b".
    const Case cases[] = {
        // "2" continues for good at the chain "#ab" of "1".
        {"tail jump",
         {node(0, false, false), node(1, false, false, 4, 1), node(0, false, false), node(3, false, false),
          node(4, true, true), node(2, false, false), jump(2, 0)},
         {"1#ab", "2#ab"}},
        // "2" replays the run "ab#" of "1", then goes on with its own child "y".
        {"run jump",
         {node(0, false, false), node(1, false, false, 5, 1), node(3, false, false), node(4, false, false),
          node(0, false, false), node(5, true, true), node(2, false, false), jump(2, 3), node(6, true, true)},
         {"1ab#x", "2ab#y"}},
        // A run whose replayed nodes include a terminal and a sibling chain: "1a#x", "1ab#x";
        // "2" replays "a", then its children "#x" (skipped by count) and "b", ending on "b".
        {"run through siblings",
         {node(0, false, false), node(1, false, false, 7, 2), node(3, false, false), node(0, false, false, 2, 1),
          node(5, true, true), node(4, false, false), node(0, false, false), node(5, true, true), node(2, false, false),
          jump(2, 4), node(0, false, false), node(6, true, true)},
         {"1a#x", "1ab#x", "2a#x", "2ab#y"}},
        // A run through a nested run: "y" replays "ab" (through the jump of "2") and "#",
        // then goes on with its own "x".
        {"nested runs",
         {node(0, false, false), node(1, false, false, 5, 1), node(3, false, false), node(4, false, false),
          node(0, false, false), node(5, true, true), node(2, false, false, 4, 1), jump(2, 2), node(0, false, false),
          node(6, true, true), node(6, false, false), jump(7, 3), node(5, true, true)},
         {"1ab#x", "2ab#y", "yab#x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFile file(assembleOrDie(handMade(c.nodes)));
        ASSERT_NE(file.handle, nullptr);
        std::set<char> firsts;
        // Asking for each first character separately makes the walk step over earlier siblings, so
        // a wrong skip or count shows up as a wrong string or entry number.
        for (auto& s : c.strings) firsts.insert(s[0]);
        int id = 0;
        for (char first : firsts) {
            auto hits = run(file.handle, Query{std::u16string(1, char16_t(first)), 0, 0, 300, ++id});
            for (const Hit& h : hits) {
                // A negative entry number becomes a huge value in the cast and fails here too,
                // before it is used as an index.
                ASSERT_LT(size_t(h.entry), c.strings.size()) << h.text;
                EXPECT_EQ(c.strings[size_t(h.entry)], h.text);
            }
            size_t expected = 0;
            for (auto& s : c.strings) expected += s[0] == first;
            EXPECT_EQ(expected, hits.size()) << first;
        }
        // Everything, with entry numbers in order.
        auto all = run(file.handle, Query{u"", 0, 0, 300, ++id});
        EXPECT_EQ(c.strings.size(), all.size());
        // Every string is followed to its end through the jumps, and no further.
        for (const std::string& text : c.strings) {
            const std::u16string key(text.begin(), text.end());
            // The added "x" is in the character map, so the match has to stop because the string
            // has ended and not because the character is unknown.
            const std::u16string longer = key + u"x";
            EXPECT_EQ(int(key.size()),
                      vl_prefix_length(file.handle, reinterpret_cast<const uint16_t*>(key.data()), int(key.size())))
                << text;
            EXPECT_EQ(int(key.size()), vl_prefix_length(file.handle, reinterpret_cast<const uint16_t*>(longer.data()),
                                                        int(longer.size())))
                << text;
        }
    }
}

TEST(RoundTrip, LongResultIsCutAtACharacterBorder) {
    datafile_writer::FileSpec fileLayout;
    fileLayout.primary.charmap = {'#', '1', 0x4E2D};
    fileLayout.primary.nodes = {node(0, false, false), node(1, false, false), node(0, false, false)};
    // Only the last of the 200 nodes is marked terminal and leaf, so the file holds one string of
    // "1#" and 200 characters, 602 bytes in UTF-8.
    for (int i = 0; i < 200; ++i) fileLayout.primary.nodes.push_back(node(2, i == 199, i == 199));
    OpenFile file(assembleOrDie(fileLayout));
    auto hits = run(file.handle, Query{u"1", 1});
    ASSERT_EQ(1u, hits.size());
    // The text keeps 84 whole characters, 2 + 252 = 254 bytes. One more would make 257, and no
    // part of it may be left at the end.
    EXPECT_EQ(2u + 3 * 84, hits[0].text.size());
    EXPECT_EQ("1#\xE4\xB8\xAD", hits[0].text.substr(0, 5));
}

TEST(RoundTrip, DataAtBaseOffsetsInsideLargerFiles) {
    datafile_writer::Options o;
    o.columnTypes = {4};
    auto out = buildOrDie({{"1", "a", {{"t", 2}}, {6}}, {"2", "b", {}, {3}}}, o);
    // The data file 100 bytes into its stream, the column 3 bytes into its own.
    std::vector<uint8_t> data(100, 0xEE), column(3, 0xEE);
    // The filler in front is not valid data, so reads that ignored the base offset would start on
    // 0xEE bytes. The streams read from these vectors, which must therefore stay alive and
    // unchanged until the streams are closed.
    data.insert(data.end(), out.file.begin(), out.file.end());
    column.insert(column.end(), out.columns[0].begin(), out.columns[0].end());
    FILE* f = fmemopen(data.data(), data.size(), "rb");
    FILE* c = fmemopen(column.data(), column.size(), "rb");
    vl_data_source sources[2] = {{VL_SOURCE_STREAM, 0, int64_t(data.size()), f, nullptr, 0},
                                 {VL_SOURCE_STREAM, 0, int64_t(column.size()), c, nullptr, 0}};
    // Offsets are matched to sources by position: the data file first, then its column. The
    // lengths given above are those of the whole streams, filler included.
    const int64_t offsets[2] = {100, 3};
    vl_handle* h = vl_open_with_offsets(sources, offsets, 2);
    ASSERT_NE(h, nullptr);
    auto hits = run(h, Query{u"", 0, 0, 10, 1});
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ("1#a", hits[0].text);
    EXPECT_EQ((std::vector<Item>{{VL_ITEM_NUMBER, 4, "6"}, {VL_ITEM_TEXT, 2, "t"}}), hits[0].items);
    EXPECT_EQ((std::vector<Item>{{VL_ITEM_NUMBER, 4, "3"}}), hits[1].items);
    // The handle reads through the two streams, so it is closed before them.
    vl_close(h);
    fclose(f);
    fclose(c);
}

}  // namespace
