/*
 * Checks the writer from outside through build and writeFiles. One test feeds build a table of
 * inputs that each break one rule and expects a refusal with a reason. The other writes real files
 * to the test's temporary folder, reads them back and compares the column files byte for byte.
 */
#include "tools/datafile_writer/DataFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using datafile_writer::Options;
using datafile_writer::Record;

namespace {

TEST(DataFileWriter, RefusesInvalidInput) {
    Options columns;
    columns.columnTypes = {3};
    Options longName;
    longName.name = std::string(81, 'n');
    struct Case {
        const char* name;
        std::vector<Record> records;
        Options options;
    };
    // Limits are tested just past the edge: "1", "#" and 254 letters make 256 bytes. "\xE4\xB8" is
    // a three-byte sequence cut short, and "\xED\xA0\x80" encodes U+D800.
    const Case cases[] = {
        {"no records", {}, {}},
        {"separator in key", {{"1#2", "v"}}, {}},
        {"string over 255 bytes", {{"1", std::string(254, 'v')}}, {}},
        {"invalid UTF-8", {{"1", "\xE4\xB8"}}, {}},
        {"encoded surrogate", {{"1", "\xED\xA0\x80"}}, {}},
        {"type outside 1..32", {{"1", "v", {{"x", 33}}}}, {}},
        {"column value missing", {{"1", "v"}}, columns},
        {"column value too wide", {{"1", "v", {}, {8}}}, columns},
        {"name over 80 bytes", {{"1", "v"}}, longName},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(datafile_writer::build(c.records, c.options, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(DataFileWriter, WritesDataAndColumnFiles) {
    Options o;
    o.columnTypes = {1, 2};
    std::string path = ::testing::TempDir() + "writer_test.img";
    std::string error;
    // Records are given in reverse order, so the checks below also show that column values follow
    // the entry number.
    ASSERT_TRUE(datafile_writer::writeFiles({{"2", "b", {}, {1, 7}}, {"1", "a", {}, {2, 3}}}, o, path, &error))
        << error;
    auto read = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    EXPECT_GT(read(path).size(), 6220u);
    // Entry 0 is "1#a" (2, 3), entry 1 is "2#b" (1, 7): 3 bits each.
    EXPECT_EQ(read(path + ".1"), (std::vector<uint8_t>{uint8_t(2 | 1 << 3)}));
    // 3 | 7 << 3 is 59: entry 0 takes the low three bits, entry 1 the next three, and the top two
    // stay zero.
    EXPECT_EQ(read(path + ".2"), (std::vector<uint8_t>{uint8_t(3 | 7 << 3)}));
    std::remove(path.c_str());
    std::remove((path + ".1").c_str());
    std::remove((path + ".2").c_str());
}

}  // namespace
