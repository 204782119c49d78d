#pragma once
// The one object through which every subsystem logs analytics events. It hands each call
// to its agents in order; before startWithAgentTypesReportPolicy the calls reach no agent
// and are lost.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

#include "app/foundation/analytics/ZVAnalyticAgent.h"

class ZVAnalyticManager {
public:
    using Attributes = ZVAnalyticAgent::Attributes;
    using ActionBlock = ZVAnalyticAgent::ActionBlock;

    // Agent kinds, bits of the agent-types argument.
    static constexpr int32_t kAgentUmeng = 1;

    static std::shared_ptr<ZVAnalyticManager> sharedManager();

    // Once only: with kAgentUmeng set, an analytics-service agent with the report policy
    // becomes the only agent; then every agent is started. A later call does nothing.
    void startWithAgentTypesReportPolicy(int32_t agentTypes, int32_t reportPolicy);
    void saveStatus();

    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);
    void logPageViewSeconds(const std::string& page, int32_t seconds);
    void logEvent(const std::string& eventId);
    void logEventLabel(const std::string& eventId, const std::string& label);
    void logEventAttributes(const std::string& eventId, const Attributes& attributes);
    void beginLogEventDuration(const std::string& eventId);
    void endLogEventDuration(const std::string& eventId);
    void beginLogEventDurationLabel(const std::string& eventId, const std::string& label);
    void endLogEventDurationLabel(const std::string& eventId, const std::string& label);
    void beginLogEventDurationAttributesAttributes(const std::string& eventId, const Attributes& attributes);
    void endLogEventDurationAttributes(const std::string& eventId);
    void logEventDurationDurations(const std::string& eventId, int32_t durations);
    void logEventDurationLabelDurations(const std::string& eventId, const std::string& label, int32_t durations);
    void logEventDurationAttributesDurations(const std::string& eventId, const Attributes& attributes,
                                             int32_t durations);
    void logEventDurationActionBlock(const std::string& eventId, const ActionBlock& block);
    void logEventDurationLabelActionBlock(const std::string& eventId, const std::string& label,
                                          const ActionBlock& block);
    void logEventDurationAttributesActionBlock(const std::string& eventId, const Attributes& attributes,
                                               const ActionBlock& block);

    std::vector<std::shared_ptr<ZVAnalyticAgent>> agents() const;

    // Forgets the shared manager's agents (tests).
    static void resetForTesting();

private:
    void forEachAgent(const std::function<void(ZVAnalyticAgent&)>& call);

    mutable platform::Mutex mutex_;
    std::vector<std::shared_ptr<ZVAnalyticAgent>> agents_ GUARDED_BY(mutex_);
};
