/*
 * Feeds sequence numbers into an RtpSeqBuffer and true/false steps into a PlayoutGaps, then checks
 * their counters and report lines. The buffer holds packets back for a while, so loss shows up in
 * the counts only after enough later packets have arrived, and the inputs are long enough to bring
 * that about. The table test gives each row a new buffer and names the row in its failures.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/sip/PlayoutGaps.h"
#include "platform/sip/RtpSeqBuffer.h"

using platform::PlayoutGaps;
using platform::RtpSeqBuffer;

namespace {

// Both ends are included, so range(65500, 65535) gives 36 numbers.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int s = from; s <= to; ++s) v.push_back(s);
    return v;
}

void putAll(RtpSeqBuffer& b, const std::vector<int>& seqs) {
    for (int s : seqs) b.put(uint16_t(s));
}

TEST(RtpSeqBufferTest, AMissingPacketCountsWhenItsSlotIsPassedAndLaterIsLate) {
    RtpSeqBuffer b;
    putAll(b, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(0, b.totalLost());
    // The eleventh packet settles the fate of 3; after ten the gap was still open and nothing was
    // lost.
    b.put(12);
    EXPECT_EQ(1, b.totalLost());
    EXPECT_EQ(1, b.bursts()[0]);
    EXPECT_EQ(11, b.total());

    // A packet that comes after its loss was counted raises late and total, but the loss is not
    // taken back.
    b.put(3);
    EXPECT_EQ(1, b.late());
    EXPECT_EQ(12, b.total());
    EXPECT_EQ(1, b.totalLost());
    EXPECT_EQ("stat: total 12, total lost: 1, init late: 1, duplicate:0,lost detal: 1|0|0|0|0|0|0", b.statLine());
}

TEST(RtpSeqBufferTest, Cases) {
    struct Case {
        const char* name;
        std::vector<int> seqs;
        int total, lost, late, duplicates;
        std::vector<int> bursts;
    };
    std::vector<int> wrap = range(65500, 65535);
    for (int s : range(0, 40)) wrap.push_back(s);
    std::vector<int> jump = range(1, 20);
    jump.push_back(80);
    std::vector<int> farJump = range(1, 20);
    farJump.push_back(5000);
    std::vector<int> restart = range(5000, 5030);
    for (int s : range(100, 130)) restart.push_back(s);
    // Missing are 3 to 4 and 7 to 14, so 2 + 8 = 10 lost; the run of 2 goes in slot 1 and the run
    // of 8 in the last slot.
    std::vector<int> bursts = {1, 2, 5, 6, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    const std::vector<Case> cases = {
        {"duplicate counts once", {1, 2, 2, 3}, 4, 0, 0, 1, {0, 0, 0, 0, 0, 0, 0}},
        {"wrap restarts without loss", wrap, 77, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        // 20 was the last entry taken: the distance to 80.
        {"jump of 60", jump, 21, 60, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"jump past 3000 counts nothing", farJump, 21, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"numbering restarted far below", restart, 62, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"burst lengths", bursts, 16, 10, 0, 0, {0, 1, 0, 0, 0, 0, 1}},
        {"reordered within the hold", {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        RtpSeqBuffer b;
        std::vector<std::string> notices;
        b.log = [&](const std::string& line) { notices.push_back(line); };
        putAll(b, c.seqs);
        EXPECT_EQ(c.total, b.total()) << c.name;
        EXPECT_EQ(c.lost, b.totalLost()) << c.name;
        EXPECT_EQ(c.late, b.late()) << c.name;
        EXPECT_EQ(c.duplicates, b.duplicates()) << c.name;
        EXPECT_EQ(c.bursts, std::vector<int>(b.bursts().begin(), b.bursts().end())) << c.name;
        EXPECT_LE(b.buffered(), RtpSeqBuffer::kHold) << c.name;
        if (std::string(c.name) == "jump of 60") {
            ASSERT_EQ(1u, notices.size());
            EXPECT_EQ("seq too many, cur seq: 21, seq: 80", notices[0]);
        }
    }
}

TEST(RtpSeqBufferTest, WrapMidStreamCountsTheLossBeforeIt) {
    RtpSeqBuffer b;
    std::vector<int> seqs = range(65500, 65535);
    seqs.erase(seqs.begin() + 30);  // 65530 missing, still inside the hold at the wrap
    for (int s : range(0, 20)) seqs.push_back(s);
    putAll(b, seqs);
    EXPECT_EQ(1, b.totalLost());
    EXPECT_EQ(0, b.late());
}

TEST(PlayoutGapsTest, RunsAreCountedByLengthWhenAudioEndsThem) {
    PlayoutGaps g;
    for (int i = 0; i < 3; ++i) g.step(false);
    g.step(true);
    // Twelve misses land in slot 11, the last one, while missing() still adds all of them: 3 + 12
    // = 15. The line's first figure, 17, equals the number of steps, 15 missing and 2 with audio.
    for (int i = 0; i < 12; ++i) g.step(false);
    g.step(true);
    EXPECT_EQ(1, g.runs(3));
    EXPECT_EQ(1, g.runs(11));
    EXPECT_EQ(15, g.missing());
    EXPECT_EQ("jbuf_loss_distribution=17|0|0|1|0|0|0|0|0|0|0|1", g.line());
    // A run still going on is not counted.
    g.step(false);
    EXPECT_EQ(0, g.runs(1));
    EXPECT_EQ(1, g.currentRun());
}

}  // namespace
