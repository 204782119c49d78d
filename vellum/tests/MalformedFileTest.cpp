// Truncated, corrupted and hostile files are refused by vl_open or vl_query with
// an error, never by a crash or a read out of bounds (the sanitizers watch).
#include "VellumTestSupport.h"
#include "tools/datafile_writer/SampleFiles.h"
#include "vellum/vellum_internal.h"

#include <cstdlib>
#include <fstream>
#include <random>

using namespace vellum_test;
using datafile_writer::StreamNode;
namespace samples = datafile_writer::samples;

namespace {

struct Outcome {
    bool opened = false;
    std::vector<std::vector<std::string>> texts;
    std::vector<int> codes;
};

Outcome queryAll(const std::vector<uint8_t>& bytes, Backing backing, const vl_open_options* options = nullptr) {
    Outcome out;
    OpenFile file(bytes, {}, backing, options);
    if (!file.handle) return out;
    out.opened = true;
    const Query queries[] = {{u"1381", 1, 0, 5, 1}, {u"13", 0, 0, 5, 2}, {u"13812", 0, 1, 5, 3}};
    for (const Query& q : queries) {
        int rc = VL_OK;
        out.texts.push_back(texts(run(file.handle, q, &rc)));
        out.codes.push_back(rc);
    }
    int rc = VL_OK;
    out.texts.push_back(runCallback(file.handle, Query{u"138123", 1, 0, 2, 4}, &rc));
    out.codes.push_back(rc);
    return out;
}

// Labels decoded from the file at every visit, not from tables made at load.
Outcome queryWithoutTables(const std::vector<uint8_t>& bytes) {
    vl_open_options never{};
    never.decoded_table_max = -1;
    return queryAll(bytes, Backing::Memory, &never);
}

// Opens the bytes through a stream and from memory, with and without decoded
// label tables, and runs a few queries on each: all answer alike. Returns
// whether the open succeeded.
bool exercise(const std::vector<uint8_t>& bytes, int* errors = nullptr) {
    const Outcome stream = queryAll(bytes, Backing::Stream);
    for (const Outcome& other : {queryAll(bytes, Backing::Memory), queryWithoutTables(bytes)}) {
        EXPECT_EQ(stream.opened, other.opened);
        EXPECT_EQ(stream.texts, other.texts);
        EXPECT_EQ(stream.codes, other.codes);
    }
    for (int rc : stream.codes) {
        if (rc != VL_OK && errors) ++*errors;
        EXPECT_TRUE(rc == VL_OK || rc == VL_ERR_MALFORMED || rc == VL_ERR_LIMIT) << rc;
    }
    return stream.opened;
}

TEST(MalformedFile, EveryTruncationIsRefusedOrAnswered) {
    auto out = buildOrDie(samples::numberRecords());
    const size_t fixed = 24 + 4 + 1 + 6220 + 4 + 516;  // header, key set, parameters, boundary, map
    int opened = 0, errors = 0;
    for (size_t len = 0; len < out.file.size(); ++len) {
        std::vector<uint8_t> cut(out.file.begin(), out.file.begin() + long(len));
        bool ok = exercise(cut, &errors);
        if (len < fixed) {
            EXPECT_FALSE(ok) << len;
        }
        opened += ok;
    }
    EXPECT_GT(errors, 0);
    EXPECT_TRUE(exercise(out.file));
}

TEST(MalformedFile, CorruptedBytesAreRefusedOrAnswered) {
    auto out = buildOrDie(samples::numberRecords());
    std::mt19937 rng(12345);
    for (int i = 0; i < 1500; ++i) {
        std::vector<uint8_t> bad = out.file;
        int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k) {
            // Mostly the node arrays and tables after the parameter block, sometimes anywhere.
            size_t at = (rng() % 3) ? 6250 + rng() % (bad.size() - 6250) : rng() % bad.size();
            bad[at] = uint8_t(rng());
        }
        exercise(bad);
    }
}

TEST(MalformedFile, HostileNodeStreamsFailTheQuery) {
    for (const auto& fileLayout : samples::hostileLayouts()) {
        OpenFile file(assembleOrDie(fileLayout));
        ASSERT_NE(nullptr, file.handle);
        int rc = VL_OK;
        run(file.handle, Query{u"1", 0, 0, 5, 1}, &rc);
        EXPECT_EQ(VL_ERR_MALFORMED, rc);
        // The handle stays usable after a failed query.
        run(file.handle, Query{u"1", 1, 0, 5, 2}, &rc);
        EXPECT_EQ(VL_ERR_MALFORMED, rc);
    }
    // A jump back to an ancestor describes an endless string: the rounds end at
    // the longest path without finding one.
    OpenFile cycle(assembleOrDie(samples::layoutWithNodes(
        {samples::symbolNode(0, false, false), samples::symbolNode(1, false, false), samples::jumpNode(1, 0)})));
    int rc = VL_ERR_ARGUMENT;
    EXPECT_TRUE(runCallback(cycle.handle, Query{u"", 0, 0, 5, 1}, &rc).empty());
    EXPECT_TRUE(rc == VL_OK || rc == VL_ERR_MALFORMED) << rc;
    EXPECT_TRUE(run(cycle.handle, Query{u"1", 0, 0, 5, 2}, &rc).empty());
}

// A query of a file this small gives up after a few node reads, not after the budget of
// the largest files.
TEST(MalformedFile, ASmallFileCannotMakeAQuerySpendLong) {
    const auto bytes = assembleOrDie(samples::deepBinaryTree(40));
    OpenFile file(bytes);
    ASSERT_NE(nullptr, file.handle);
    const int64_t budget = vl_walk_budget(&file.handle->primary);
    EXPECT_LE(budget, int64_t(1) << 16);
    for (const Query& q : {Query{u"1", 0, 0, 5, 1}, Query{u"1#1", 0, 1, 5, 2}, Query{u"##", 1, 0, 5, 3}}) {
        int rc = VL_OK;
        run(file.handle, q, &rc);
        EXPECT_TRUE(rc == VL_OK || rc == VL_ERR_LIMIT) << rc << " reads " << file.handle->last_query_reads;
        EXPECT_LE(file.handle->last_query_reads, budget);
    }
    // Large automata keep the full budget.
    vl_automaton large{};
    large.node_count = int64_t(1) << 20;
    EXPECT_EQ(int64_t(1) << 26, vl_walk_budget(&large));
}

TEST(MalformedFile, HeaderFieldsOutOfRange) {
    auto out = buildOrDie(samples::numberRecords());
    auto patch = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = out.file;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    EXPECT_FALSE(exercise(patch(24, 0x7FFFFFFF)));  // key-set count
    EXPECT_FALSE(exercise(patch(8, 12345)));        // dictionary not on a byte boundary
    EXPECT_FALSE(exercise(patch(8, 0x7FFFFFF8)));   // dictionary beyond the end
    // Word 2 set but word 3 zero: read as a file without a dictionary.
    OpenFile noDict(patch(12, 0));
    ASSERT_NE(nullptr, noDict.handle);
    auto hits = run(noDict.handle, Query{u"1381", 1});
    ASSERT_EQ(1u, hits.size());
    EXPECT_TRUE(hits[0].items.empty());
    EXPECT_EQ(nullptr, vl_get_map_table(noDict.handle, 0));
}

TEST(MalformedFile, RefusalsNameTheCheckAndWhere) {
    datafile_writer::Options o;
    o.columnTypes = {2};
    auto records = samples::numberRecords();
    for (size_t i = 0; i < records.size(); ++i) records[i].columns = {int(i % 8)};
    auto out = buildOrDie(records, o);
    // Key set: the count at 24, four-byte entries from 28 (the "fwn" column first),
    // then the name's length byte (the name is empty) and the primary automaton.
    const size_t keySetCount = out.file[24];
    const size_t nameAt = 28 + 4 * keySetCount;
    const size_t primaryAt = nameAt + 1;
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = out.file;
        for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<std::vector<uint8_t>> columns;
        int check;
        int64_t offset;
    } cases[] = {
        {"short header", std::vector<uint8_t>(out.file.begin(), out.file.begin() + 20), out.columns, VL_CHECK_HEADER,
         0},
        {"key-set count", patched(24, {0xFF, 0xFF, 0xFF, 0x7F}), out.columns, VL_CHECK_KEY_SET, 24},
        {"key-set type", patched(31, {33}), out.columns, VL_CHECK_KEY_SET, 31},
        {"name length", patched(nameAt, {81}), out.columns, VL_CHECK_NAME, int64_t(nameAt)},
        {"primary widths", patched(primaryAt + 8, {26}), out.columns, VL_CHECK_PRIMARY, int64_t(primaryAt)},
        {"dictionary alignment", patched(8, {0x39, 0x30, 0, 0}), out.columns, VL_CHECK_DICTIONARY, 8},
        {"missing column file", out.file, {}, VL_CHECK_COLUMNS, 1},
    };
    for (const auto& c : cases) {
        OpenFile file(c.file, c.columns);
        EXPECT_EQ(nullptr, file.handle) << c.name;
        EXPECT_EQ(c.check, file.error.check) << c.name;
        EXPECT_EQ(c.offset, file.error.offset) << c.name;
        ASSERT_NE(nullptr, file.error.message) << c.name;
    }
    OpenFile good(out);
    ASSERT_NE(nullptr, good.handle);
    EXPECT_EQ(VL_CHECK_NONE, good.error.check);
}

TEST(MalformedFile, OpenNeedsTheColumnSources) {
    datafile_writer::Options o;
    o.columnTypes = {2};
    auto out = buildOrDie({{"1", "a", {}, {5}}}, o);
    OpenFile withColumn(out);
    ASSERT_NE(nullptr, withColumn.handle);
    auto hits = run(withColumn.handle, Query{u"1", 1});
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ((std::vector<Item>{{VL_ITEM_NUMBER, 2, "5"}}), hits[0].items);
    OpenFile without(out.file);
    EXPECT_EQ(nullptr, without.handle);
    // vl_open takes no column files.
    vl_data_source sources[2] = {withColumn.source(0), withColumn.source(1)};
    EXPECT_EQ(nullptr, vl_open(sources, 2));
    // An empty column file: the query fails, it does not read past the end.
    OpenFile emptyColumn(out.file, {std::vector<uint8_t>{}});
    ASSERT_NE(nullptr, emptyColumn.handle);
    int rc = VL_OK;
    run(emptyColumn.handle, Query{u"1", 1}, &rc);
    EXPECT_EQ(VL_ERR_MALFORMED, rc);
}

}  // namespace
