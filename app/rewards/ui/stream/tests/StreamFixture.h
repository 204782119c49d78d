#pragma once
// The history page's phone: the application's window and navigation on a temporary device,
// the server calls answered by a loopback HTTPS service host, usage kept on the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"

class StreamTest : public FunctionUtilityWiringFixture {
protected:
    static constexpr double kNow = 1'700'000'000.0;
    void SetUp() override {
        FunctionUtilityWiringFixture::SetUp();
        DataBaseModel::resetSharedInstance();
        ASSERT_TRUE(host.start(kNow));
        ZuviHistoryManager::deleteAllData();
        ASSERT_TRUE(startLocalUsage(platform::Files::documentsDirectory(), "usage_stream.xml"));
    }
    void TearDown() override {
        EXPECT_TRUE(platform::pumpUntilIdle());
        UsageRecorder::reset();
        platform::HttpClient::clearHostMap();
        platform::HttpClient::setTrustedCertificates("");
        DataBaseModel::resetSharedInstance();
        FunctionUtilityWiringFixture::TearDown();
    }
    std::vector<std::string> usagePaths() {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<std::string> out;
        for (const auto& r : storedUsageRecords()) out.push_back(r.path);
        return out;
    }
    // A history answer of `count` events of the type, newest first ("e0" at `first` +
    // count − 1 s), as the server sends them.
    static std::string historyAnswer(int count, int64_t first, int type) {
        std::string items;
        for (int i = 0; i < count; ++i) {
            if (i) items += ",";
            items += R"({"event_name":"e)" + std::to_string(i) + R"(","bonus":60,"bonus_type":)" +
                     std::to_string(type) + R"(,"datetime":)" + std::to_string((first + count - 1 - i) * 1000) +
                     R"(,"pop":false,"msg":""})";
        }
        return R"({"result_code":2000,"result":{"history":[)" + items + "]}}";
    }

    LoopbackServiceHost host;
};
