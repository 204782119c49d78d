#pragma once
// The play step's gap runs: every request for a frame counts, and a run of requests that
// found no audio (a missing frame, an empty buffer, the wait before the first packet) is
// counted by its length (1 … 10, or 11 or more) when a played frame ends it.
//
//   PlayoutGaps g;
//   g.step(played);  // once per 20-ms step
//   g.line();        // "jbuf_loss_distribution=gets|1|…|10|11+" at stream end
#include <array>
#include <string>

namespace platform {

class PlayoutGaps {
public:
    static constexpr int kCounters = 11;  // runs of 1 … 10 frames, then 11 or more

    void step(bool audio) {
        ++gets_;
        if (!audio) {
            ++run_;
            return;
        }
        if (run_ > 0) {
            ++runs_[size_t(run_ >= kCounters ? kCounters : run_) - 1];
            missing_ += run_;
        }
        run_ = 0;
    }

    int gets() const { return gets_; }
    // Runs of n frames (n = 1 … 10) or of 11 or more (n = 11).
    int runs(int n) const { return n >= 1 && n <= kCounters ? runs_[size_t(n) - 1] : 0; }
    // Frames of all the runs ended so far, and of the one going on.
    int missing() const { return missing_; }
    int currentRun() const { return run_; }

    std::string line() const {
        std::string s = "jbuf_loss_distribution=" + std::to_string(gets_);
        for (int r : runs_) s += "|" + std::to_string(r);
        return s;
    }

private:
    int gets_ = 0;
    int run_ = 0;
    int missing_ = 0;
    std::array<int, kCounters> runs_{};
};

}  // namespace platform
