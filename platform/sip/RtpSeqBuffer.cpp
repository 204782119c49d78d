/*
 * Keeps loss statistics for a stream of 16-bit sequence numbers; it stores the numbers alone, no
 * packet data. Each arrival goes into a ring where the slot at head_ stands for current_, so both
 * must advance together. Entries are held briefly so that reordered ones can fill their gap, and
 * losses are counted only as entries are taken out in order.
 */
#include "platform/sip/RtpSeqBuffer.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
constexpr int kFree = -1;
constexpr int kLateWindow = 1000;  // further behind: the sender restarted its numbering
constexpr int kTooMany = 3000;     // a jump up to this far counts as loss
constexpr int kLongestGap = 2000;  // longer gaps between entries taken count nothing
}  // namespace

RtpSeqBuffer::RtpSeqBuffer(int capacity)
    : slots_(size_t(std::max(1, capacity)), kFree), capacity_(std::max(1, capacity)) {}

void RtpSeqBuffer::notice(const char* format, int a, int b) {
    if (!log) return;
    char line[96];
    snprintf(line, sizeof line, format, a, b);
    log(line);
}

// Setting lastTaken_ to the number before seq keeps the first entry taken from counting as a loss.
void RtpSeqBuffer::restart(int seq) {
    head_ = 0;
    buffered_ = 0;
    current_ = seq;
    lastTaken_ = seq > 0 ? seq - 1 : 0;
}

void RtpSeqBuffer::put(uint16_t seq) {
    const int s = seq;
    ++total_;
    if (current_ == kNone) restart(s);
    if (s < current_) {
        // With current_ at 500, 499 is late; at 65535, a wrap to 0 is 65535 behind and restarts
        // the numbering.
        if (current_ - s < kLateWindow) {
            ++late_;
            return;
        }
        notice("seq jump, cur seq: %d, new seq: %d", current_, s);
        takeAll();
        restart(s);
    }
    int d = s - current_;
    if (d >= capacity_) {
        // Held entries are taken first so that their gaps are counted before restart() moves
        // lastTaken_.
        takeAll();
        if (d <= kTooMany) {
            notice("seq too many, cur seq: %d, seq: %d", current_, s);
            totalLost_ += s - lastTaken_;
        } else {
            notice("seq jump, cur seq: %d, new seq: %d", current_, s);
        }
        restart(s);
        d = 0;
    }
    int& slot = slots_[size_t((head_ + d) % capacity_)];
    if (slot == kFree) {
        slot = s;
        // Once kHold entries are already waiting, each new one pushes the lowest out.
        if (buffered_++ >= kHold) take();
    } else if (slot == s) {
        ++duplicate_;
    } else {
        slot = s;
    }
}

void RtpSeqBuffer::take() {
    for (int i = 0; i < capacity_ && slots_[size_t(head_)] == kFree; ++i) {
        head_ = (head_ + 1) % capacity_;
        ++current_;
    }
    int& slot = slots_[size_t(head_)];
    if (slot == kFree) {
        if (log) log("rj_get error, max_count = 0, rj seq is error");
        return;
    }
    const int e = slot;
    const int gap = e - lastTaken_;
    // After 10, taking 13 gives a gap of 3: one burst of two, two lost.
    if (gap > 1 && gap <= kLongestGap) {
        bursts_[size_t(std::min(gap - 1, kBurstCounters)) - 1] += 1;
        totalLost_ += gap - 1;
    }
    lastTaken_ = e;
    slot = kFree;
    --buffered_;
    // The head moves past the entry taken: a copy of it that comes later is late.
    head_ = (head_ + 1) % capacity_;
    ++current_;
}

void RtpSeqBuffer::takeAll() {
    // The guard ends the loop even if take() finds no entry and leaves buffered_ unchanged.
    for (int guard = buffered_; buffered_ > 0 && guard > 0; --guard) take();
    std::fill(slots_.begin(), slots_.end(), kFree);
    buffered_ = 0;
}

std::string RtpSeqBuffer::statLine() const {
    char line[200];
    snprintf(line, sizeof line,
             "stat: total %d, total lost: %d, init late: %d, duplicate:%d,lost detal: %d|%d|%d|%d|%d|%d|%d", total_,
             totalLost_, late_, duplicate_, bursts_[0], bursts_[1], bursts_[2], bursts_[3], bursts_[4], bursts_[5],
             bursts_[6]);
    return line;
}

}  // namespace platform
