/*
 * Passes the activation and the cloud query of the libraries below on to the executors in this
 * directory.
 */
#include "app/jobs/ops/ServerOperationClients.h"

#include "app/jobs/ops/CalderDataExecutor.h"
#include "app/jobs/ops/RequiredCalderExecutorHelper.h"

bool ServerActivation::activate(int type) { return RequiredCalderExecutorHelper::activateWithType(type); }

std::optional<std::vector<CloudCallerIdInfo>> ServerCallerIdCloud::query(const std::vector<std::string>& numbers) {
    const auto location = RequiredCalderExecutorHelper::currentLocation();
    // The exact comparison works because currentLocation returns this same constant, so no
    // location is sent.
    return CalderDataExecutor::queryCallerInfoWithSurvey(false, numbers, std::nullopt, location.latitude != -181.0,
                                                         location.latitude, location.longitude);
}
