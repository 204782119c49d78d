/*
 * Scores one server by the answers to its probes. Late answers still count towards the mean delay,
 * but only quick ones help to make the server usable.
 */
#include "app/voip/EdgeSelectPara.h"

#include "platform/dispatch/Clock.h"

std::shared_ptr<EdgeSelectPara> EdgeSelectPara::instanceWithPort(uint32_t port, const std::string& host,
                                                                 uint32_t groupId, bool is2GNetwork) {
    auto p = std::make_shared<EdgeSelectPara>();
    p->port = port;
    p->host = host;
    p->groupId = groupId;
    p->is2GNetwork = is2GNetwork;
    return p;
}

void EdgeSelectPara::onReceiveWithSendingDate(double sendDate) {
    ++backCount_;
    double delay = platform::Clock::monotonic() - sendDate;
    sumLatency += delay;
    if (delay < threshold()) ++effectBackCount_;
    // The comparison is strict: the second quick answer is enough on 2G, otherwise it takes the
    // fourth. Once set, the mark stays.
    if (effectBackCount_ > effectiveNeeded()) isEffect_ = true;
}

double EdgeSelectPara::averLatency() {
    if (backCount_ == 0) return 9999;
    if (averLatency_ <= 0) averLatency_ = sumLatency / backCount_ * 1000.0;
    return averLatency_;
}
