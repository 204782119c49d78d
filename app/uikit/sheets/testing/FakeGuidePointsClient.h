#pragma once
// Tests only: a guide-points client installed for the fake's life; its answers are functions
// the test may replace (type -1, nothing recorded, by default).
#include <functional>
#include <string>

#include "app/uikit/sheets/GuidePointsClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeGuidePointsClient : public GuidePointsClient {
public:
    std::function<int(const std::string& key)> type = [](const std::string&) { return -1; };
    std::function<void(const std::string& key)> shown = [](const std::string&) {};

    int guidePointType(const std::string& key) override { return type(key); }
    void guidePointShown(const std::string& key) override { shown(key); }

private:
    platform::testing::ScopedClient<GuidePointsClient> installed_{*this};
};
