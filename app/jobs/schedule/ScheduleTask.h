#pragma once
// A periodic piece of background work that survives restarts: its key, the earliest time
// of its next run and the runs completed. Kinds override taskInterval and
// performTaskProtected. Archived under its own class name with "taskKey", "nextDate" and
// "performedTimes".
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "app/foundation/UserDefaultsCatalogue.h"

inline constexpr const UserDefaultsKeyList& SCHEDULE_TASKS = UserDefaultsCatalogue::kScheduleTasks;
class ScheduleTask : public platform::Record {
public:
    explicit ScheduleTask(std::string taskKey);
    static std::shared_ptr<ScheduleTask> initWithTaskKey(std::string taskKey);

    // Runs the task when it is due; true when it ran. Due means: now is at or past
    // nextDate, or nextDate lies more than one interval ahead (the clock was moved back).
    bool performTask();
    // The task's action; true when the work was started.
    virtual bool performTaskProtected() { return true; }
    // Seconds between a run and the next.
    virtual double taskInterval() const { return 86400; }

    const std::string& taskKey() const { return taskKey_; }
    void setTaskKey(std::string key) { taskKey_ = std::move(key); }
    double nextDate() const { return nextDate_; }
    void setNextDate(double date) { nextDate_ = date; }
    int32_t performedTimes() const { return performedTimes_; }

    std::string className() const override { return "ScheduleTask"; }
    platform::Value::Dictionary encodeFields() const override;
    // Fills the fields from an archive; false when the key is missing.
    bool initWithCoder(const platform::Value::Dictionary& fields);

    // Registers every task kind with the keyed archive (once; safe to repeat).
    static void registerArchiveClasses();

private:
    std::string taskKey_;
    double nextDate_ = 0;
    int32_t performedTimes_ = 0;
};
