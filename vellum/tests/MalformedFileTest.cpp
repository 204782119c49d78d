// Truncated, corrupted and hostile files are refused by vl_open or vl_query with
// an error, never by a crash or a read out of bounds (the sanitizers watch).
#include "VellumTestSupport.h"
#include "vellum/vellum_internal.h"

#include <cstdlib>
#include <fstream>
#include <random>

using namespace vellum_test;
using datafile_writer::StreamNode;

namespace {

std::vector<datafile_writer::Record> sampleRecords() {
    std::vector<datafile_writer::Record> r;
    for (int i = 0; i < 60; ++i)
        r.push_back({std::to_string(1380 + i), i % 2 ? "北京" : "上海", {{"t" + std::to_string(i % 4), 1 + i % 3}}, {}});
    r.push_back({"13", "x", {}, {}});
    return r;
}

struct Outcome {
    bool opened = false;
    std::vector<std::vector<std::string>> texts;
    std::vector<int> codes;
};

Outcome queryAll(const std::vector<uint8_t>& bytes, Backing backing) {
    Outcome out;
    OpenFile file(bytes, {}, backing);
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
    const int saved = vl_decoded_table_max;
    vl_decoded_table_max = 0;
    Outcome out = queryAll(bytes, Backing::Memory);
    vl_decoded_table_max = saved;
    return out;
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
    auto out = buildOrDie(sampleRecords());
    const size_t fixed = 24 + 4 + 1 + 6220 + 4 + 516; // header, key set, parameters, boundary, map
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
    auto out = buildOrDie(sampleRecords());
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

datafile_writer::FileSpec hostile(std::vector<StreamNode> nodes) {
    datafile_writer::FileSpec fileLayout;
    fileLayout.primary.charmap = {'#', '1'};
    fileLayout.primary.nodes = std::move(nodes);
    return fileLayout;
}

StreamNode real(uint8_t sym, bool terminal, bool leaf) {
    StreamNode n;
    n.symbol = sym;
    n.terminal = terminal;
    n.leaf = leaf;
    return n;
}

StreamNode jumpTo(uint32_t target, uint32_t run) {
    StreamNode n;
    n.jump = true;
    n.target = target;
    n.run = run;
    return n;
}

std::vector<datafile_writer::FileSpec> hostileFiles() {
    std::vector<datafile_writer::FileSpec> files;
    // A tail jump to itself.
    files.push_back(hostile({real(0, false, false), real(1, false, false), jumpTo(2, 0)}));
    // More than 16 nested runs.
    std::vector<StreamNode> nested{real(0, false, false)};
    for (uint32_t i = 1; i <= 20; ++i) nested.push_back(jumpTo(i + 1, 30 - i));
    nested.push_back(real(1, true, true));
    files.push_back(hostile(nested));
    return files;
}

TEST(MalformedFile, HostileNodeStreamsFailTheQuery) {
    for (const auto& fileLayout : hostileFiles()) {
        OpenFile file(assembleOrDie(fileLayout));
        ASSERT_NE(file.handle, nullptr);
        int rc = VL_OK;
        run(file.handle, Query{u"1", 0, 0, 5, 1}, &rc);
        EXPECT_EQ(rc, VL_ERR_MALFORMED);
        // The handle stays usable after a failed query.
        run(file.handle, Query{u"1", 1, 0, 5, 2}, &rc);
        EXPECT_EQ(rc, VL_ERR_MALFORMED);
    }
    // A jump back to an ancestor describes an endless string: the rounds end at
    // the longest path without finding one.
    OpenFile cycle(assembleOrDie(hostile({real(0, false, false), real(1, false, false), jumpTo(1, 0)})));
    int rc = VL_ERR_ARGUMENT;
    EXPECT_TRUE(runCallback(cycle.handle, Query{u"", 0, 0, 5, 1}, &rc).empty());
    EXPECT_TRUE(rc == VL_OK || rc == VL_ERR_MALFORMED) << rc;
    EXPECT_TRUE(run(cycle.handle, Query{u"1", 0, 0, 5, 2}, &rc).empty());
}

TEST(MalformedFile, HeaderFieldsOutOfRange) {
    auto out = buildOrDie(sampleRecords());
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
    ASSERT_NE(noDict.handle, nullptr);
    auto hits = run(noDict.handle, Query{u"1381", 1});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].items.empty());
    EXPECT_EQ(vl_get_map_table(noDict.handle, 0), nullptr);
}

TEST(MalformedFile, OpenNeedsTheColumnSources) {
    datafile_writer::Options o;
    o.columnTypes = {2};
    auto out = buildOrDie({{"1", "a", {}, {5}}}, o);
    OpenFile withColumn(out);
    ASSERT_NE(withColumn.handle, nullptr);
    auto hits = run(withColumn.handle, Query{u"1", 1});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].items, (std::vector<Item>{{VL_ITEM_NUMBER, 2, "5"}}));
    OpenFile without(out.file);
    EXPECT_EQ(without.handle, nullptr);
    // vl_open takes no column files.
    vl_data_source sources[2] = {withColumn.source(0), withColumn.source(1)};
    EXPECT_EQ(vl_open(sources, 2), nullptr);
    // An empty column file: the query fails, it does not read past the end.
    OpenFile emptyColumn(out.file, {std::vector<uint8_t>{}});
    ASSERT_NE(emptyColumn.handle, nullptr);
    int rc = VL_OK;
    run(emptyColumn.handle, Query{u"1", 1}, &rc);
    EXPECT_EQ(rc, VL_ERR_MALFORMED);
}

// Writes the fuzz seed corpus when VELLUM_WRITE_CORPUS names a folder.
TEST(MalformedFile, WriteSeedCorpus) {
    const char* dir = std::getenv("VELLUM_WRITE_CORPUS");
    if (!dir) GTEST_SKIP() << "VELLUM_WRITE_CORPUS not set";
    auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(std::string(dir) + "/" + name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    auto sample = buildOrDie(sampleRecords());
    save("typed_numbers.img", sample.file);
    datafile_writer::Options utf8;
    utf8.forceUtf8 = true;
    save("utf8_numbers.img", buildOrDie(sampleRecords(), utf8).file);
    datafile_writer::Options plain;
    plain.shareTails = false;
    save("unshared.img", buildOrDie({{"138", "a"}, {"1380", "b"}, {"13800", "c"}, {"2", "d"}}, plain).file);
    int i = 0;
    for (const auto& fileLayout : hostileFiles()) save("hostile_" + std::to_string(i++) + ".img", assembleOrDie(fileLayout));
    save("truncated.img", std::vector<uint8_t>(sample.file.begin(), sample.file.begin() + long(sample.file.size() - 9)));
}

} // namespace
