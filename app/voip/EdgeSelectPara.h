#pragma once
// The probe statistics of one edge server during one round of probes.
#include <cstdint>
#include <memory>
#include <string>

class EdgeSelectPara {
public:
    static std::shared_ptr<EdgeSelectPara> instanceWithPort(uint32_t port, const std::string& host, uint32_t groupId,
                                                            bool is2GNetwork);

    std::string host;
    uint32_t port = 0;
    uint32_t groupId = 0;
    bool is2GNetwork = false;
    double sumLatency = 0;  // seconds

    // Counts one answer to a probe sent at `sendDate` (monotonic seconds).
    void onReceiveWithSendingDate(double sendDate);

    int32_t backCount() const { return backCount_; }
    int32_t effectBackCount() const { return effectBackCount_; }
    bool isEffect() const { return isEffect_; }
    // Mean delay in milliseconds: 9999 without answers; computed once, then kept.
    double averLatency();

    // Answers faster than this count as effective; more effective answers than
    // effectiveNeeded make the server usable.
    double threshold() const { return is2GNetwork ? 5.0 : 0.8; }
    int effectiveNeeded() const { return is2GNetwork ? 1 : 3; }

private:
    int32_t backCount_ = 0;
    int32_t effectBackCount_ = 0;
    double averLatency_ = 0;
    bool isEffect_ = false;
};
