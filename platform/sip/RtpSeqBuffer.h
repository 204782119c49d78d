#pragma once
// Counts what arrives of a voice stream by its RTP sequence numbers: every packet put,
// the packets lost (counted when their slot is passed, which happens once eight entries
// wait and another arrives), late ones (after their slot was passed), duplicates and the
// lengths of loss bursts. An array of `capacity` numbers; nothing is allocated after
// creation.
//
//   RtpSeqBuffer b(50);
//   b.put(seq);               // per voice packet, rebuilt ones included
//   b.total(); b.totalLost(); // what the answer to the far side's BYE reports
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class RtpSeqBuffer {
public:
    static constexpr int kStreamCapacity = 50;
    static constexpr int kHold = 8;  // entries kept before the oldest is taken out
    static constexpr int kBurstCounters = 7;

    explicit RtpSeqBuffer(int capacity = kStreamCapacity);

    void put(uint16_t seq);

    int total() const { return total_; }
    int totalLost() const { return totalLost_; }
    int late() const { return late_; }
    int duplicates() const { return duplicate_; }
    // Loss bursts of 1, 2, ... 6 and 7 or more packets.
    const std::array<int, kBurstCounters>& bursts() const { return bursts_; }
    int buffered() const { return buffered_; }

    // "stat: total …, total lost: …, init late: …, duplicate:…,lost detal: …|…" (the
    // line written when the stream ends).
    std::string statLine() const;

    // Where notices go ("seq jump, …", "seq too many, …"); none by default.
    std::function<void(const std::string&)> log;

private:
    void take();
    void takeAll();
    void restart(int seq);
    void notice(const char* format, int a, int b);

    std::vector<int> slots_;
    int capacity_;
    int head_ = 0;
    int current_ = kNone;
    int buffered_ = 0;
    int lastTaken_ = 0;
    int late_ = 0;
    std::array<int, kBurstCounters> bursts_{};
    int total_ = 0;
    int totalLost_ = 0;
    int duplicate_ = 0;
    static constexpr int kNone = -9999;
};

}  // namespace platform
