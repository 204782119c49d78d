#pragma once
// The agent of the analytics service. Every call moves to the main thread (at once when
// made there, else queued without waiting), is dropped when the online configuration
// black-lists its page or event, and goes to the service's kit. Plain events are not sent
// one by one: they are counted per (event id, label) in UmengEventLogCacheStore and sent
// as counted events at a later start, at most once a day unless the report policy is 0.
//
// The counts are written to disk by saveStatus and also shortly after each change, so
// that a process that ends without entering the background keeps them.
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/foundation/analytics/ZVAnalyticAgent.h"

class ZVAnalyticAgentUmeng : public ZVAnalyticAgent, public std::enable_shared_from_this<ZVAnalyticAgentUmeng> {
public:
    static constexpr const char* kChannel = "010100";
    // Seconds between a change of the counts and their write to disk.
    static constexpr std::chrono::seconds kCountsSaveDelay{30};

    explicit ZVAnalyticAgentUmeng(int32_t reportPolicy);
    int32_t reportPolicy() const { return reportPolicy_; }

    // The key the analytics service issued for the application: a build setting, read
    // from the environment (DIALER_ANALYTICS_APP_KEY) unless set here.
    static std::string appKey();
    static void setAppKey(const std::optional<std::string>& key);

    void start() override;
    void saveStatus() override;
    // Sends the cached counts when due (main thread).
    void reportCachedData();
    bool isPageViewInBlacklist(const std::string& page);
    bool isEventIdInBlackList(const std::string& eventId);

    void beginLogPageView(const std::string& page) override;
    void endLogPageView(const std::string& page) override;
    void logPageViewSeconds(const std::string& page, int32_t seconds) override;
    void logEvent(const std::string& eventId) override;
    void logEventLabel(const std::string& eventId, const std::string& label) override;
    void logEventAcc(const std::string& eventId, int32_t count);
    void logEventLabelAcc(const std::string& eventId, const std::string& label, int32_t count);
    void logEventAttributes(const std::string& eventId, const Attributes& attributes) override;
    void beginLogEventDuration(const std::string& eventId) override;
    void endLogEventDuration(const std::string& eventId) override;
    void beginLogEventDurationLabel(const std::string& eventId, const std::string& label) override;
    void endLogEventDurationLabel(const std::string& eventId, const std::string& label) override;
    void beginLogEventDurationAttributesAttributes(const std::string& eventId, const Attributes& attributes) override;
    void endLogEventDurationAttributes(const std::string& eventId) override;
    void logEventDurationDurations(const std::string& eventId, int32_t durations) override;
    void logEventDurationLabelDurations(const std::string& eventId, const std::string& label,
                                        int32_t durations) override;
    void logEventDurationAttributesDurations(const std::string& eventId, const Attributes& attributes,
                                             int32_t durations) override;
    void logEventDurationActionBlock(const std::string& eventId, const ActionBlock& block) override;
    void logEventDurationLabelActionBlock(const std::string& eventId, const std::string& label,
                                          const ActionBlock& block) override;
    void logEventDurationAttributesActionBlock(const std::string& eventId, const Attributes& attributes,
                                               const ActionBlock& block) override;

private:
    enum class List { Page, Event };
    // Runs `work` on the main thread when the name passes its black list.
    void onMain(List list, const std::string& name, std::function<void()> work);
    void logEventLabelHelper(const std::string& eventId, const std::string& label);
    void scheduleCountsSave();
    // Milliseconds that the block took, when it asks for logging.
    static std::optional<int32_t> timeBlock(const ActionBlock& block);

    const int32_t reportPolicy_;
    std::optional<std::set<std::string>> pageViewBlacklist_;
    std::optional<std::set<std::string>> eventIdBlacklist_;
};
