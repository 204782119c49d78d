#pragma once
// Tests only: the local-services tab's client installed for the fake's life; it keeps the
// device tokens it was asked to report.
#include <string>
#include <vector>

#include "app/localservices/ui/tab/LocalServicesTabClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeLocalServicesTabClient : public LocalServicesTabClient {
public:
    std::vector<std::string> pushStarts;

    void startPush(const std::string& deviceToken) override { pushStarts.push_back(deviceToken); }

private:
    platform::testing::ScopedClient<LocalServicesTabClient> installed_{*this};
};
