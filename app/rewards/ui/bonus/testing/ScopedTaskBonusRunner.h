#pragma once
// Tests only: task-bonus claims run through `runner` on the service-request queue for the
// life of this object, in place of the feature executor's task-bonus operation; the previous
// runner comes back after.
#include <functional>

#include "app/net/CalderFeatureExecutor.h"
#include "platform/base/testing/ScopedExchange.h"

namespace task_bonus {
using Runner = std::function<void(int taskID, CalderFeatureExecutor::TaskBonusSuccess success,
                                  CalderFeatureExecutor::TaskBonusFailure failure)>;
// Replaces the runner (empty: the feature executor's) and returns the previous one.
Runner exchangeRunnerForTesting(Runner runner);
}  // namespace task_bonus

using ScopedTaskBonusRunner = platform::testing::ScopedExchange<&task_bonus::exchangeRunnerForTesting>;
