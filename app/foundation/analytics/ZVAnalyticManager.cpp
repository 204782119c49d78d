/*
 * Fans each logging call out to the agents that startWithAgentTypesReportPolicy put in the list.
 * Each log method wraps its arguments in a lambda and gives it to forEachAgent, which runs it on a
 * copy of the list. mutex_ guards agents_ while it is copied or changed. Arguments pass through
 * unchecked, so matching a begin call with its end call is left to the agents.
 */
#include "app/foundation/analytics/ZVAnalyticManager.h"

#include "app/foundation/analytics/ZVAnalyticAgentUmeng.h"

// The pointer is allocated once and never deleted, so no static destructor takes the manager away
// from threads that still log while the process exits.
std::shared_ptr<ZVAnalyticManager> ZVAnalyticManager::sharedManager() {
    static auto* manager = new std::shared_ptr<ZVAnalyticManager>(std::make_shared<ZVAnalyticManager>());
    return *manager;
}

// An empty list marks the manager as not started. With agentTypes 1 the test 1 & 1 adds the agent;
// with 2 the test 2 & 1 gives 0, so the list stays empty and a later call with bit 1 still takes
// effect.
void ZVAnalyticManager::startWithAgentTypesReportPolicy(int32_t agentTypes, int32_t reportPolicy) {
    std::vector<std::shared_ptr<ZVAnalyticAgent>> started;
    {
        // Check and fill share one lock, so of two threads starting at once the second finds the
        // list filled and returns.
        platform::MutexLock lock(mutex_);
        if (!agents_.empty()) return;
        if (agentTypes & kAgentUmeng) agents_.push_back(std::make_shared<ZVAnalyticAgentUmeng>(reportPolicy));
        started = agents_;
    }
    // Runs from the local copy with the lock released, as an agent that logs through the manager
    // while starting needs mutex_ itself.
    for (auto& agent : started) agent->start();
}

// The copied shared pointers keep the agents alive even if resetForTesting clears the list while
// the caller still walks it.
std::vector<std::shared_ptr<ZVAnalyticAgent>> ZVAnalyticManager::agents() const {
    platform::MutexLock lock(mutex_);
    return agents_;
}

// The manager object itself stays, so pointers from sharedManager remain valid, and the emptied
// list lets the next start add an agent again.
void ZVAnalyticManager::resetForTesting() {
    auto manager = sharedManager();
    platform::MutexLock lock(manager->mutex_);
    manager->agents_.clear();
}

// The agents are called outside the lock: an agent may log through the manager itself.
void ZVAnalyticManager::forEachAgent(const std::function<void(ZVAnalyticAgent&)>& call) {
    for (auto& agent : agents()) call(*agent);
}

void ZVAnalyticManager::saveStatus() {
    forEachAgent([](ZVAnalyticAgent& a) { a.saveStatus(); });
}
void ZVAnalyticManager::beginLogPageView(const std::string& page) {
    // Capturing by reference is enough here, since forEachAgent does not keep the lambda after it
    // returns.
    forEachAgent([&](ZVAnalyticAgent& a) { a.beginLogPageView(page); });
}
void ZVAnalyticManager::endLogPageView(const std::string& page) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.endLogPageView(page); });
}
void ZVAnalyticManager::logPageViewSeconds(const std::string& page, int32_t seconds) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logPageViewSeconds(page, seconds); });
}
void ZVAnalyticManager::logEvent(const std::string& eventId) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEvent(eventId); });
}
void ZVAnalyticManager::logEventLabel(const std::string& eventId, const std::string& label) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventLabel(eventId, label); });
}
void ZVAnalyticManager::logEventAttributes(const std::string& eventId, const Attributes& attributes) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventAttributes(eventId, attributes); });
}
void ZVAnalyticManager::beginLogEventDuration(const std::string& eventId) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.beginLogEventDuration(eventId); });
}
void ZVAnalyticManager::endLogEventDuration(const std::string& eventId) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.endLogEventDuration(eventId); });
}
void ZVAnalyticManager::beginLogEventDurationLabel(const std::string& eventId, const std::string& label) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.beginLogEventDurationLabel(eventId, label); });
}
void ZVAnalyticManager::endLogEventDurationLabel(const std::string& eventId, const std::string& label) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.endLogEventDurationLabel(eventId, label); });
}
void ZVAnalyticManager::beginLogEventDurationAttributesAttributes(const std::string& eventId,
                                                                  const Attributes& attributes) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.beginLogEventDurationAttributesAttributes(eventId, attributes); });
}
void ZVAnalyticManager::endLogEventDurationAttributes(const std::string& eventId) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.endLogEventDurationAttributes(eventId); });
}
void ZVAnalyticManager::logEventDurationDurations(const std::string& eventId, int32_t durations) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventDurationDurations(eventId, durations); });
}
void ZVAnalyticManager::logEventDurationLabelDurations(const std::string& eventId, const std::string& label,
                                                       int32_t durations) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventDurationLabelDurations(eventId, label, durations); });
}
void ZVAnalyticManager::logEventDurationAttributesDurations(const std::string& eventId, const Attributes& attributes,
                                                            int32_t durations) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventDurationAttributesDurations(eventId, attributes, durations); });
}
// The block is handed on without being run or tested here, so a null block reaches the agent as it
// is.
void ZVAnalyticManager::logEventDurationActionBlock(const std::string& eventId, const ActionBlock& block) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventDurationActionBlock(eventId, block); });
}
void ZVAnalyticManager::logEventDurationLabelActionBlock(const std::string& eventId, const std::string& label,
                                                         const ActionBlock& block) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventDurationLabelActionBlock(eventId, label, block); });
}
void ZVAnalyticManager::logEventDurationAttributesActionBlock(const std::string& eventId, const Attributes& attributes,
                                                              const ActionBlock& block) {
    forEachAgent([&](ZVAnalyticAgent& a) { a.logEventDurationAttributesActionBlock(eventId, attributes, block); });
}
