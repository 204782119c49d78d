#pragma once
// The list of scheduled tasks in registration order, kept under SCHEDULE_TASKS in user
// defaults (each task archived on its own, so one that cannot be restored is skipped and
// the rest survive). Registrations and the background run are serialised by the
// manager's recursive lock, so a task's action may register tasks.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

class ScheduleTask;

class ScheduleTaskManager {
public:
    // The shared manager, read from user defaults on first use.
    static std::shared_ptr<ScheduleTaskManager> scheduleManager();
    // Forgets the shared manager (tests): the next use reads the defaults again.
    static void resetSharedForTesting();

    // Nothing: an empty list. Otherwise each data element is unarchived on its own (and
    // skipped when that gives no task); a task element is taken as it is.
    explicit ScheduleTaskManager(const std::optional<platform::Value::Array>& tasks);

    // False, and nothing changes, when a task with that key is listed; else appends and saves.
    bool addScheduleTask(const std::shared_ptr<ScheduleTask>& task);
    // Removes the first task with that key and saves; false when none has it.
    bool removeScheduleTaskByTaskKey(const std::string& key);
    // Runs every task that is due, in order; saves once when any ran.
    void beginScheduleTasks();
    std::vector<std::shared_ptr<ScheduleTask>> currentScheduleTasks() const;
    void persistant();

private:
    void persistantLocked() REQUIRES(mutex_);

    mutable platform::RecursiveMutex mutex_;
    std::vector<std::shared_ptr<ScheduleTask>> scheduleTasks_ GUARDED_BY(mutex_);
};
