/*
 * Forwards analytics calls to the kit on the main thread after a black list check, which onMain
 * does for the page and event calls. Plain and labelled events take another path: they are counted
 * in the shared store, written to disk by a delayed save, and handed to the kit by
 * reportCachedData, which start queues. The agent must be owned by a shared_ptr, because onMain
 * and start reach it through weak_from_this and do nothing when that is empty.
 */
#include "app/foundation/analytics/ZVAnalyticAgentUmeng.h"

#include <atomic>
#include <cstdlib>
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Mutex.h"

#include "app/foundation/analytics/UmengEventLogCacheStore.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Text.h"
#include "platform/kits/AnalyticsKit.h"

using platform::AnalyticsKit;

namespace {

// Guards the key, which may be set and read on different threads.
platform::Mutex gKeyMutex;
std::optional<std::string> gAppKey GUARDED_BY(gKeyMutex);
// True while a delayed save is queued. It is shared by the whole process, as the store it saves
// is.
std::atomic<bool> gCountsSavePending{false};

// The parameter is a list separated by semicolons: "a;b" blocks a and b. An absent parameter gives
// an empty set, which blocks nothing.
std::set<std::string> blacklistFromConfig(const char* parameter) {
    std::set<std::string> names;
    if (auto text = AnalyticsKit::getConfigParams(parameter))
        for (auto& name : platform::text::split(*text, ";")) names.insert(name);
    return names;
}

}  // namespace

ZVAnalyticAgentUmeng::ZVAnalyticAgentUmeng(int32_t reportPolicy) : reportPolicy_(reportPolicy) {}

std::string ZVAnalyticAgentUmeng::appKey() {
    platform::MutexLock lock(gKeyMutex);
    // A key set here wins even when it is empty; setting nullopt brings the environment variable
    // back into use. With neither, the result is an empty text.
    if (gAppKey) return *gAppKey;
    const char* env = std::getenv("DIALER_ANALYTICS_APP_KEY");
    return env ? env : "";
}

void ZVAnalyticAgentUmeng::setAppKey(const std::optional<std::string>& key) {
    platform::MutexLock lock(gKeyMutex);
    gAppKey = key;
}

void ZVAnalyticAgentUmeng::start() {
    AnalyticsKit::setCrashReportEnabled(false);
    AnalyticsKit::setLogEnabled(false);
    // The application's channel is always the default one (kChannel), which the kit is
    // given as none. The kit reports at most daily whatever this agent's own policy.
    AnalyticsKit::startWithAppkey(appKey(), 1, std::nullopt);
    AnalyticsKit::updateOnlineConfig();
    // The queued report holds the agent weakly, so it neither keeps it alive nor runs after it is
    // gone.
    std::weak_ptr<ZVAnalyticAgentUmeng> weak = weak_from_this();
    platform::Queue::main()->async([weak] {
        if (auto self = weak.lock()) self->reportCachedData();
    });
}

// best effort: usage events only
void ZVAnalyticAgentUmeng::saveStatus() { (void)UmengEventLogCacheStore::defaultStore()->saveEventLogCache(); }

void ZVAnalyticAgentUmeng::reportCachedData() {
    auto last = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kLastDatePushUmengEventLogSentNextLaunch);
    // Due under policy 0, when no earlier report is recorded, or when more than 86400 seconds have
    // passed. After a report at 1000, a start at 87400 is still too early and one at 87401 is due.
    bool due = reportPolicy_ == 0 || !last || platform::Clock::now() - *last > 86400;
    if (!due) return;
    auto store = UmengEventLogCacheStore::defaultStore();
    // On the main thread each call reaches the kit at once, before the store is emptied below.
    // Events go through the black list again here, so counts of an id blocked since they were made
    // are dropped with the rest.
    for (const auto& [model, count] : store->eventIdAndLabeltoCountDictionary())
        logEventLabelAcc(model->eventId(), model->label().value_or(""), count);
    store->removeEventLogCache();
    // Recorded even when there was nothing to send, so the next day is measured from this check.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastDatePushUmengEventLogSentNextLaunch,
                                 platform::Clock::now());
    UserDefaultsCatalogue::synchronize();
}

bool ZVAnalyticAgentUmeng::isPageViewInBlacklist(const std::string& page) {
    // Read at the first check and then kept for the agent's life, even when empty; later
    // configuration changes do not reach this agent.
    if (!pageViewBlacklist_) pageViewBlacklist_ = blacklistFromConfig("pageViewBlacklist");
    return pageViewBlacklist_->count(page) > 0;
}

bool ZVAnalyticAgentUmeng::isEventIdInBlackList(const std::string& eventId) {
    if (!eventIdBlacklist_) eventIdBlacklist_ = blacklistFromConfig("eventIdBlacklist");
    return eventIdBlacklist_->count(eventId) > 0;
}

// The black lists are read and the kit is called on the main thread only.
void ZVAnalyticAgentUmeng::onMain(List list, const std::string& name, std::function<void()> work) {
    // The name and work are held by value because the caller's strings may be gone when a queued
    // call runs. The black list is checked at that moment, not when the call was made.
    auto helper = [weak = weak_from_this(), list, name, work = std::move(work)] {
        auto self = weak.lock();
        if (!self) return;
        bool blocked = list == List::Page ? self->isPageViewInBlacklist(name) : self->isEventIdInBlackList(name);
        if (!blocked) work();
    };
    if (platform::Thread::isMainThread())
        helper();
    else
        platform::Queue::main()->async(std::move(helper));
}

void ZVAnalyticAgentUmeng::beginLogPageView(const std::string& page) {
    onMain(List::Page, page, [page] { AnalyticsKit::beginLogPageView(page); });
}
void ZVAnalyticAgentUmeng::endLogPageView(const std::string& page) {
    onMain(List::Page, page, [page] { AnalyticsKit::endLogPageView(page); });
}
void ZVAnalyticAgentUmeng::logPageViewSeconds(const std::string& page, int32_t seconds) {
    onMain(List::Page, page, [page, seconds] { AnalyticsKit::logPageView(page, seconds); });
}

// The id doubles as the label, so the stored key has a label and repeated events add up in one
// entry.
void ZVAnalyticAgentUmeng::logEvent(const std::string& eventId) { logEventLabel(eventId, eventId); }

void ZVAnalyticAgentUmeng::logEventLabel(const std::string& eventId, const std::string& label) {
    // Capturing this is sound because onMain holds a strong reference to the agent while the work
    // runs.
    onMain(List::Event, eventId, [this, eventId, label] { logEventLabelHelper(eventId, label); });
}

void ZVAnalyticAgentUmeng::logEventLabelHelper(const std::string& eventId, const std::string& label) {
    UmengEventLogCacheStore::defaultStore()->addEventIdAndLabelModel(
        std::make_shared<UmengEventIdAndLabelModel>(eventId, label));
    scheduleCountsSave();
}

// One write a little after the first unsaved change, rather than one per event.
void ZVAnalyticAgentUmeng::scheduleCountsSave() {
    // Only the caller that turns the flag from false to true queues a save. Events at 0, 10 and 29
    // seconds share the write at about 30; one at 31 queues another for about 61.
    if (gCountsSavePending.exchange(true)) return;
    platform::Queue::main()->after(kCountsSaveDelay, [] {
        // Cleared before saving, so a change made during the write queues a new save instead of
        // being left unsaved.
        gCountsSavePending = false;
        (void)UmengEventLogCacheStore::defaultStore()->saveEventLogCache();  // best effort: usage events only
    });
}

void ZVAnalyticAgentUmeng::logEventAcc(const std::string& eventId, int32_t count) {
    onMain(List::Event, eventId, [eventId, count] { AnalyticsKit::event(eventId, count); });
}
// Hands over a finished count as one kit call, bypassing the store; reportCachedData relies on
// this, as going through logEventLabel would count the events again.
void ZVAnalyticAgentUmeng::logEventLabelAcc(const std::string& eventId, const std::string& label, int32_t count) {
    onMain(List::Event, eventId, [eventId, label, count] { AnalyticsKit::event(eventId, label, count); });
}
void ZVAnalyticAgentUmeng::logEventAttributes(const std::string& eventId, const Attributes& attributes) {
    onMain(List::Event, eventId, [eventId, attributes] { AnalyticsKit::event(eventId, attributes); });
}
void ZVAnalyticAgentUmeng::beginLogEventDuration(const std::string& eventId) {
    onMain(List::Event, eventId, [eventId] { AnalyticsKit::beginEvent(eventId); });
}
void ZVAnalyticAgentUmeng::endLogEventDuration(const std::string& eventId) {
    onMain(List::Event, eventId, [eventId] { AnalyticsKit::endEvent(eventId); });
}
void ZVAnalyticAgentUmeng::beginLogEventDurationLabel(const std::string& eventId, const std::string& label) {
    onMain(List::Event, eventId, [eventId, label] { AnalyticsKit::beginEvent(eventId, label); });
}
void ZVAnalyticAgentUmeng::endLogEventDurationLabel(const std::string& eventId, const std::string& label) {
    onMain(List::Event, eventId, [eventId, label] { AnalyticsKit::endEvent(eventId, label); });
}
void ZVAnalyticAgentUmeng::beginLogEventDurationAttributesAttributes(const std::string& eventId,
                                                                     const Attributes& attributes) {
    // The event id also serves as the primary key, and the matching end passes the same pair.
    onMain(List::Event, eventId,
           [eventId, attributes] { AnalyticsKit::beginEventWithPrimarykey(eventId, eventId, attributes); });
}
void ZVAnalyticAgentUmeng::endLogEventDurationAttributes(const std::string& eventId) {
    onMain(List::Event, eventId, [eventId] { AnalyticsKit::endEventWithPrimarykey(eventId, eventId); });
}
void ZVAnalyticAgentUmeng::logEventDurationDurations(const std::string& eventId, int32_t durations) {
    onMain(List::Event, eventId, [eventId, durations] { AnalyticsKit::eventDuration(eventId, durations); });
}
void ZVAnalyticAgentUmeng::logEventDurationLabelDurations(const std::string& eventId, const std::string& label,
                                                          int32_t durations) {
    onMain(List::Event, eventId,
           [eventId, label, durations] { AnalyticsKit::eventDuration(eventId, label, durations); });
}
void ZVAnalyticAgentUmeng::logEventDurationAttributesDurations(const std::string& eventId, const Attributes& attributes,
                                                               int32_t durations) {
    onMain(List::Event, eventId,
           [eventId, attributes, durations] { AnalyticsKit::eventDuration(eventId, attributes, durations); });
}

// Runs the block at once on the calling thread, before any black list check, so the block's work
// is done even for a blocked event. An empty block or one that returns false gives nothing to log.
// Fractions are cut off: 1.2345 seconds gives 1234.
std::optional<int32_t> ZVAnalyticAgentUmeng::timeBlock(const ActionBlock& block) {
    if (!block) return std::nullopt;
    double start = platform::Clock::monotonic();
    if (!block()) return std::nullopt;
    return static_cast<int32_t>((platform::Clock::monotonic() - start) * 1000);
}

void ZVAnalyticAgentUmeng::logEventDurationActionBlock(const std::string& eventId, const ActionBlock& block) {
    // Tests whether there is a result, not its size, so a block that took 0 ms is still logged.
    if (auto ms = timeBlock(block)) logEventDurationDurations(eventId, *ms);
}
void ZVAnalyticAgentUmeng::logEventDurationLabelActionBlock(const std::string& eventId, const std::string& label,
                                                            const ActionBlock& block) {
    if (auto ms = timeBlock(block)) logEventDurationLabelDurations(eventId, label, *ms);
}
void ZVAnalyticAgentUmeng::logEventDurationAttributesActionBlock(const std::string& eventId,
                                                                 const Attributes& attributes,
                                                                 const ActionBlock& block) {
    if (auto ms = timeBlock(block)) logEventDurationAttributesDurations(eventId, attributes, *ms);
}
