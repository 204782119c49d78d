// Known-answer vectors written by tools/fec_vectors from the code's definition alone: our
// encoder sends exactly those repair packets, and our decoder rebuilds two lost sources
// of a group from them, so that a far end built to the same definition and ours agree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sip/Fec.h"

namespace {

struct Group {
    int n = 0, k = 0;
    std::vector<std::string> sources, repairs;  // repairs from their base sequence on
};

std::string bytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::vector<Group> readVectors() {
    std::ifstream in(std::string(DIALER_TEST_DATA_DIR) + "/fec_vectors.txt");
    std::vector<Group> groups;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "group") {
            groups.emplace_back();
            f >> groups.back().n >> groups.back().k;
        } else if (kind == "source" || kind == "repair") {
            int index;
            std::string hex;
            f >> index >> hex;
            (kind == "source" ? groups.back().sources : groups.back().repairs).push_back(bytes(hex));
        }
    }
    return groups;
}

TEST(FecVectorsTest, OurRepairPacketsAreTheIndependentlyComputedOnes) {
    auto groups = readVectors();
    ASSERT_EQ(2u, groups.size());
    for (const auto& g : groups) {
        SCOPED_TRACE("n " + std::to_string(g.n) + " k " + std::to_string(g.k));
        ASSERT_EQ(size_t(g.k), g.sources.size());
        ASSERT_EQ(size_t(g.n - g.k), g.repairs.size());
        std::vector<std::string> sent;
        auto encoder = platform::FecEncoder::create(g.n, g.k, [&](std::string_view p) { sent.emplace_back(p); });
        ASSERT_TRUE(encoder);
        for (const auto& s : g.sources) encoder->put(s);
        ASSERT_EQ(g.repairs.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(g.repairs[i], sent[i].substr(12)) << "repair " << i;
            EXPECT_EQ(g.sources.back().substr(4, 8), sent[i].substr(4, 8));  // timestamp and SSRC
            EXPECT_EQ(char(0x80), sent[i][0]);
            EXPECT_EQ(char(102), sent[i][1]);
        }
    }
}

TEST(FecVectorsTest, TwoLostSourcesAreRebuiltFromTheVectorsRepairs) {
    for (const auto& g : readVectors()) {
        SCOPED_TRACE("n " + std::to_string(g.n) + " k " + std::to_string(g.k));
        std::vector<std::string> rebuilt;
        auto decoder = platform::FecDecoder::create(g.n, g.k, [&](std::string_view p) { rebuilt.emplace_back(p); });
        ASSERT_TRUE(decoder);
        // The far end's repair packets, with a repair sequence of its own.
        for (size_t i = 0; i < g.repairs.size(); ++i) {
            std::string header = {char(0x80), char(102), 0, char(40 + i)};
            decoder->putRepair(header + g.sources.back().substr(4, 8) + g.repairs[i]);
        }
        // The first and the last source are lost; the next group's packets let the
        // decoder stop waiting for them.
        for (int j = 1; j < g.k - 1; ++j) decoder->putSource(g.sources[size_t(j)]);
        std::string next = g.sources.back();
        for (int more = 1; more <= 4; ++more) {
            uint16_t seq = uint16_t(((uint8_t(next[2]) << 8) | uint8_t(next[3])) + 1);
            next[2] = char(seq >> 8);
            next[3] = char(seq & 0xff);
            decoder->putSource(next);
        }
        ASSERT_EQ(2u, rebuilt.size());
        EXPECT_EQ(g.sources.front(), rebuilt[0]);
        EXPECT_EQ(g.sources.back(), rebuilt[1]);
    }
}

}  // namespace
