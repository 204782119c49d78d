#pragma once
// A fresh device with a mainland-China SIM, the number core set up, the fake clock,
// the launch-time data load finished, and offline caller-id databases written by the
// generator. Header-only, for this folder's tests.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/callerid/testing/FakeCallerIdCloudClient.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDModel.h"
#include "app/foundation/StartupState.h"
#include "app/callerid/QueryCallerid.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/numbers/tests/NumberFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/ReachabilitySource.h"
#include "tools/calleriddb/CallerIdDbWriter.h"

class CallerIdTest : public NumberLayerTest {
protected:
    void SetUp() override {
        NumberLayerTest::SetUp();
        NumberPersonMappingModel::clear();
        // A contact's number is told apart from a stranger's, as in the application.
        contacts_.owner = [](const std::string& number) {
            return NumberPersonMappingModel::queryContactIDByNumber(number);
        };
        setup();
        packageDir_ = home_ + "/package";
        platform::Files::createDirectories(packageDir_);
        platform::Device::setPackageDataDirectory(packageDir_);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        StartupState::setDataInitialized(true);
        cloud_.answer = [this](const std::vector<std::string>& numbers) {
            std::function<FakeCallerIdCloudClient::Answer(const std::vector<std::string>&)> answer;
            {
                std::lock_guard<std::mutex> lock(cloudMutex_);
                if (!cloudAnswer_) return FakeCallerIdCloudClient::Answer();
                cloudQueries_.push_back(numbers);
                answer = cloudAnswer_;
            }
            return answer(numbers);
        };
    }
    void TearDown() override {
        ASSERT_TRUE(platform::pumpUntilIdle());
        QueryCallerid::resetSharedInstanceForTesting();
        StartupState::setDataInitialized(false);
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        NumberLayerTest::TearDown();
    }

    static calleriddb::Row row(const std::string& number, const std::string& name, int tag = 0, int updateType = 0) {
        return calleriddb::Row{number, name, tag, updateType};
    }
    // Writes a database into the documents folder (or `folder`).
    void writeDb(const std::string& id, const std::vector<calleriddb::Row>& rows,
                 std::map<std::string, std::string> versions = {{"main_version", "1"}}, std::string folder = "") {
        if (folder.empty()) folder = platform::Files::documentsDirectory();
        std::string error;
        ASSERT_TRUE(
            calleriddb::writeDatabase(folder + "/" + id + ".db", *calleriddb::kindOf(id), rows, versions, &error))
            << error;
    }
    // Records the cloud queries and answers them with `answer` (nothing: a failed request).
    void fakeCloud(
        std::function<std::optional<std::vector<CloudCallerIdInfo>>(const std::vector<std::string>&)> answer) {
        std::lock_guard<std::mutex> lock(cloudMutex_);
        cloudAnswer_ = std::move(answer);
    }
    std::vector<std::vector<std::string>> cloudQueries() {
        std::lock_guard<std::mutex> lock(cloudMutex_);
        return cloudQueries_;
    }
    static CloudCallerIdInfo cloudItem(const std::string& phone, const std::string& name, const std::string& type = "",
                                       const std::string& area = "") {
        CloudCallerIdInfo item;
        item.phone = phone;
        item.shopName = name;
        item.classifyType = type;
        item.areaCode = area;
        return item;
    }
    static std::shared_ptr<CallerIDInfoModel> record(const std::string& number, const std::string& name, int level,
                                                     const std::string& type = "") {
        auto r = std::make_shared<CallerIDInfoModel>();
        r->number = number;
        r->name = name;
        r->callerType = type;
        r->callerIDCacheLevel = level;
        return r;
    }
    platform::FakeClock& clock() { return static_cast<platform::FakeClock&>(*platform::Clock::current()); }

    // Counts the posts of a notification name, in the order of all recorded posts.
    struct Recorder {
        explicit Recorder(std::vector<std::string> names) {
            for (const auto& name : names)
                tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                    nullptr, name, nullptr, [this](const platform::Notification& n) {
                        std::lock_guard<std::mutex> lock(mutex);
                        posts.emplace_back(n.name, n.object != nullptr);
                    }));
        }
        ~Recorder() {
            for (auto t : tokens) platform::NotificationCenter::defaultCenter().removeObserverToken(t);
        }
        std::vector<std::pair<std::string, bool>> all() {
            std::lock_guard<std::mutex> lock(mutex);
            return posts;
        }
        std::mutex mutex;
        std::vector<std::pair<std::string, bool>> posts;  // name, had an object
        std::vector<platform::NotificationCenter::Token> tokens;
    };

    std::string packageDir_;
    std::mutex cloudMutex_;
    std::function<std::optional<std::vector<CloudCallerIdInfo>>(const std::vector<std::string>&)> cloudAnswer_;
    std::vector<std::vector<std::string>> cloudQueries_;
    // The cloud query app/shell installs: `cloudAnswer_` once fakeCloud set it; until then
    // the request fails unrecorded. Queries run on the lookup threads.
    FakeCallerIdCloudClient cloud_;
};
