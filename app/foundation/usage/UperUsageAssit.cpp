/*
 * Answers the usage library from the application's session and folders; the token is asked for at
 * each call, so none is cached here.
 */
#include "app/foundation/usage/UperUsageAssit.h"

#include "app/foundation/usage/UsageSessionClient.h"
#include "platform/foundation/Files.h"

std::optional<std::string> UperUsageAssit::token() {
    return platform::Client<UsageSessionClient>::get().serviceToken();
}

std::optional<std::string> UperUsageAssit::storagePath() { return platform::Files::documentsDirectory(); }

std::optional<std::string> UperUsageAssit::strategyFileName() { return std::string("usage_upload_strategy.xml"); }
