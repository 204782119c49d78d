/*
 * Keeps the shared task list, runs what is due and writes the list back to user defaults after a
 * change. scheduleManager loads the stored list once; the public methods take mutex_ and leave the
 * saving to persistantLocked, which expects it held. Task actions run under that same lock on the
 * calling thread, so a long one holds up every other caller. A change made directly on a task,
 * such as setNextDate, is saved only by the next write of the list.
 */
#include "app/jobs/schedule/ScheduleTaskManager.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/ZVSafe.h"
#include "app/jobs/schedule/ScheduleTask.h"
#include "platform/foundation/KeyedArchive.h"

namespace {
platform::Mutex gSharedMutex;
std::shared_ptr<ScheduleTaskManager> gShared GUARDED_BY(gSharedMutex);

// Null for a value that is no record, or a record of another class; the constructor then leaves
// the element out.
std::shared_ptr<ScheduleTask> asTask(const platform::Value& value) {
    if (!value.isRecord()) return nullptr;
    return std::dynamic_pointer_cast<ScheduleTask>(value.recordValue());
}
}  // namespace

std::shared_ptr<ScheduleTaskManager> ScheduleTaskManager::scheduleManager() {
    platform::MutexLock lock(gSharedMutex);
    if (!gShared) {
        ScheduleTask::registerArchiveClasses();
        gShared = std::make_shared<ScheduleTaskManager>(
            UserDefaultsCatalogue::read(SCHEDULE_TASKS).value_or(platform::Value::Array{}));
    }
    return gShared;
}

void ScheduleTaskManager::resetSharedForTesting() {
    platform::MutexLock lock(gSharedMutex);
    // Callers that still hold the old manager keep it alive, with its own separate list.
    gShared.reset();
}

ScheduleTaskManager::ScheduleTaskManager(const std::optional<platform::Value::Array>& tasks) {
    ScheduleTask::registerArchiveClasses();
    platform::RecursiveMutexLock lock(mutex_);
    if (!tasks) {
        scheduleTasks_.reserve(5);
        return;
    }
    for (const auto& element : *tasks) {
        std::shared_ptr<ScheduleTask> task;
        if (element.isData()) {
            task = asTask(ZVSafe::safelyUnarchiveObjectWithData(element.dataValue()));
        } else {
            task = asTask(element);
        }
        if (task) scheduleTasks_.push_back(std::move(task));
    }
}

bool ScheduleTaskManager::addScheduleTask(const std::shared_ptr<ScheduleTask>& task) {
    if (!task) return false;
    platform::RecursiveMutexLock lock(mutex_);
    // The key is the identity, not the object: adding a fresh task at each launch is refused while
    // a stored one is listed, so the stored nextDate and count survive.
    for (const auto& listed : scheduleTasks_)
        if (listed->taskKey() == task->taskKey()) return false;
    scheduleTasks_.push_back(task);
    persistantLocked();
    return true;
}

bool ScheduleTaskManager::removeScheduleTaskByTaskKey(const std::string& key) {
    platform::RecursiveMutexLock lock(mutex_);
    for (auto it = scheduleTasks_.begin(); it != scheduleTasks_.end(); ++it) {
        if ((*it)->taskKey() != key) continue;
        // The erase invalidates the iterator, so the loop must not go on after it.
        scheduleTasks_.erase(it);
        persistantLocked();
        return true;
    }
    return false;
}

void ScheduleTaskManager::beginScheduleTasks() {
    platform::RecursiveMutexLock lock(mutex_);
    bool ran = false;
    // The tasks listed at the start: an action may register more.
    const auto tasks = scheduleTasks_;
    // The copy shares the task objects, so their new dates show in scheduleTasks_ too. It also
    // keeps the loop valid if an action changes the list; a task removed by an earlier action
    // still gets its turn in this pass.
    for (const auto& task : tasks)
        if (task->performTask()) ran = true;
    if (ran) persistantLocked();
}

std::vector<std::shared_ptr<ScheduleTask>> ScheduleTaskManager::currentScheduleTasks() const {
    platform::RecursiveMutexLock lock(mutex_);
    return scheduleTasks_;
}

void ScheduleTaskManager::persistant() {
    platform::RecursiveMutexLock lock(mutex_);
    persistantLocked();
}

void ScheduleTaskManager::persistantLocked() {
    platform::Value::Array list;
    for (const auto& task : scheduleTasks_) {
        auto bytes = platform::KeyedArchive::archive(platform::Value(std::static_pointer_cast<platform::Record>(task)));
        // A task that gives no bytes is missing from the saved list but stays in memory.
        if (bytes) list.emplace_back(std::move(*bytes));
    }
    // The whole list is replaced, so removing the last task stores an empty array.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kScheduleTasks, std::move(list));
}
