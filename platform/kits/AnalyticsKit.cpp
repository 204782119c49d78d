/*
 * Keeps analytics calls in memory as a list; the code here sends nothing. Each logging method
 * builds a call, fills in the extra fields it needs and appends it under one process-wide mutex,
 * so the list is in order of arrival. The same state holds the settings and two configuration
 * maps: parameters set for the server can be read only after updateOnlineConfig() has copied them
 * to the fetched map.
 */
#include "platform/kits/AnalyticsKit.h"

#include "platform/base/Mutex.h"

namespace platform {
namespace {

// Everything the methods share. The starting values are repeated in reset(), so the two have to be
// changed together.
struct KitState {
    Mutex mutex;
    bool crashReport GUARDED_BY(mutex) = true;
    bool log GUARDED_BY(mutex) = false;
    int32_t policy GUARDED_BY(mutex) = 0;
    std::map<std::string, std::string> server GUARDED_BY(mutex);
    std::map<std::string, std::string> fetched GUARDED_BY(mutex);
    std::vector<AnalyticsKit::Call> calls GUARDED_BY(mutex);
};

KitState& state() {
    static auto* s = new KitState;  // outlives calls made during process exit
    return *s;
}

// Takes the lock itself, so it is called without holding the mutex. The call is moved in, which
// keeps the locked part short.
void record(AnalyticsKit::Call call) {
    auto& s = state();
    MutexLock lock(s.mutex);
    s.calls.push_back(std::move(call));
}

// Touches no shared state and needs no lock. number holds a count, seconds, milliseconds or the
// report policy, depending on op. A label of nullopt means none was given, which differs from an
// empty one.
AnalyticsKit::Call make(AnalyticsKit::Op op, const std::string& name, std::optional<std::string> label = std::nullopt,
                        int64_t number = 0) {
    AnalyticsKit::Call c;
    c.op = op;
    c.name = name;
    c.label = std::move(label);
    c.number = number;
    return c;
}

}  // namespace

void AnalyticsKit::setCrashReportEnabled(bool enabled) {
    MutexLock lock(state().mutex);
    state().crashReport = enabled;
}

void AnalyticsKit::setLogEnabled(bool enabled) {
    MutexLock lock(state().mutex);
    state().log = enabled;
}

bool AnalyticsKit::crashReportEnabled() {
    MutexLock lock(state().mutex);
    return state().crashReport;
}

bool AnalyticsKit::logEnabled() {
    MutexLock lock(state().mutex);
    return state().log;
}

void AnalyticsKit::startWithAppkey(const std::string& appKey, int32_t reportPolicy,
                                   const std::optional<std::string>& channelId) {
    {
        // The inner braces release the mutex before record() takes it again.
        MutexLock lock(state().mutex);
        state().policy = reportPolicy;
    }
    Call c = make(Op::Start, appKey, std::nullopt, reportPolicy);
    // A missing channel is recorded just like an empty one.
    c.key = channelId.value_or("");
    record(std::move(c));
}

int32_t AnalyticsKit::reportPolicy() {
    MutexLock lock(state().mutex);
    return state().policy;
}

void AnalyticsKit::updateOnlineConfig() {
    MutexLock lock(state().mutex);
    // The whole map is replaced, so a parameter gone from the server map disappears here too.
    state().fetched = state().server;
}

std::optional<std::string> AnalyticsKit::getConfigParams(const std::string& name) {
    MutexLock lock(state().mutex);
    auto it = state().fetched.find(name);
    // Until the first updateOnlineConfig() the map is empty and each name ends here.
    if (it == state().fetched.end()) return std::nullopt;
    // The string is copied while the lock is held, so the caller's value outlives a later
    // replacement of the map.
    return it->second;
}

void AnalyticsKit::beginLogPageView(const std::string& page) { record(make(Op::BeginLogPageView, page)); }
void AnalyticsKit::endLogPageView(const std::string& page) { record(make(Op::EndLogPageView, page)); }
void AnalyticsKit::logPageView(const std::string& page, int32_t seconds) {
    record(make(Op::LogPageView, page, std::nullopt, seconds));
}
void AnalyticsKit::event(const std::string& eventId, int32_t count) {
    record(make(Op::Event, eventId, std::nullopt, count));
}
void AnalyticsKit::event(const std::string& eventId, const std::string& label, int32_t count) {
    record(make(Op::Event, eventId, label, count));
}
void AnalyticsKit::event(const std::string& eventId, const Value::Dictionary& attributes) {
    Call c = make(Op::EventAttributes, eventId);
    c.attributes = attributes;
    record(std::move(c));
}
// Begin and end are recorded as separate calls; no duration is worked out between them.
void AnalyticsKit::beginEvent(const std::string& eventId) { record(make(Op::BeginEvent, eventId)); }
void AnalyticsKit::endEvent(const std::string& eventId) { record(make(Op::EndEvent, eventId)); }
void AnalyticsKit::beginEvent(const std::string& eventId, const std::string& label) {
    record(make(Op::BeginEvent, eventId, label));
}
void AnalyticsKit::endEvent(const std::string& eventId, const std::string& label) {
    record(make(Op::EndEvent, eventId, label));
}
void AnalyticsKit::beginEventWithPrimarykey(const std::string& eventId, const std::string& key,
                                            const Value::Dictionary& attributes) {
    Call c = make(Op::BeginEventPrimaryKey, eventId);
    c.key = key;
    c.attributes = attributes;
    record(std::move(c));
}
void AnalyticsKit::endEventWithPrimarykey(const std::string& eventId, const std::string& key) {
    Call c = make(Op::EndEventPrimaryKey, eventId);
    c.key = key;
    record(std::move(c));
}
void AnalyticsKit::eventDuration(const std::string& eventId, int32_t milliseconds) {
    record(make(Op::EventDuration, eventId, std::nullopt, milliseconds));
}
void AnalyticsKit::eventDuration(const std::string& eventId, const std::string& label, int32_t milliseconds) {
    record(make(Op::EventDuration, eventId, label, milliseconds));
}
// Unlike event() with attributes, which has an op of its own, this overload keeps EventDuration
// and differs from the others only in the attributes it fills in.
void AnalyticsKit::eventDuration(const std::string& eventId, const Value::Dictionary& attributes,
                                 int32_t milliseconds) {
    Call c = make(Op::EventDuration, eventId, std::nullopt, milliseconds);
    c.attributes = attributes;
    record(std::move(c));
}

std::vector<AnalyticsKit::Call> AnalyticsKit::calls() {
    // The list is copied under the lock, so the caller can go through it while other threads add
    // calls.
    MutexLock lock(state().mutex);
    return state().calls;
}

void AnalyticsKit::setServerConfig(const std::map<std::string, std::string>& parameters) {
    MutexLock lock(state().mutex);
    state().server = parameters;
}

void AnalyticsKit::reset() {
    auto& s = state();
    // One lock spans all the fields, so another thread sees either the old state or the fully
    // reset one.
    MutexLock lock(s.mutex);
    s.crashReport = true;
    s.log = false;
    s.policy = 0;
    s.server.clear();
    s.fetched.clear();
    s.calls.clear();
}

}  // namespace platform
