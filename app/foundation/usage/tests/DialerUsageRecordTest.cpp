/*
 * Checks the records that the dialer's helpers produce by reading them back from the store. The
 * fixture puts a strategy file in place and starts the library; each test then calls the helpers
 * and compares what records() returns, in the order of the calls. The last test needs no fixture:
 * it asks the upload assistant for its settings through a fake session client.
 */
#include "app/foundation/usage/DialerUsageRecord.h"

#include "UsageFixture.h"
#include "app/foundation/usage/UperUsageAssit.h"
#include "app/foundation/usage/testing/FakeUsageSessionClient.h"
#include "platform/foundation/PropertyList.h"

using platform::Value;

namespace {
// Entries that do not unarchive are left out, so a damaged record shows up as a wrong count in the
// tests' size checks.
std::vector<UsageRecord> storedRecords(const Value::Array& list) {
    std::vector<UsageRecord> out;
    for (const auto& v : list)
        if (auto r = UsageRecord::unarchive(v.dataValue())) out.push_back(*r);
    return out;
}
}  // namespace

class DialerUsageRecordTest : public UsageTest {
protected:
    void SetUp() override {
        UsageTest::SetUp();
        // Written before start(), so the strategy file is already there when the library starts.
        writeStrategy(kDefaultStrategy);
        start();
    }
    std::vector<UsageRecord> records() {
        // Recording returns before the record is stored, so the queue has to settle before the
        // file is read.
        settle();
        return storedRecords(stored("default"));
    }
};

TEST_F(DialerUsageRecordTest, NetworkTypeText) {
    // The last case builds its state from raw numbers instead of a factory function, and must read
    // as no network too.
    struct Case {
        platform::NetworkState state;
        const char* text;
    } cases[] = {
        {platform::NetworkState::none(), "network_none"},
        {platform::NetworkState::mobile(platform::DataNetwork2G), "network_2g"},
        {platform::NetworkState::mobile(platform::DataNetwork3G), "network_3g"},
        {platform::NetworkState::mobile(platform::DataNetwork4G), "network_4g"},
        {platform::NetworkState::mobile(platform::DataNetworkLTE), "network_lte"},
        {platform::NetworkState::wifi(), "network_wifi"},
        {{0, 9}, "network_none"},
    };
    for (const auto& c : cases) {
        platform::ReachabilitySource::inject(c.state);
        EXPECT_EQ(c.text, DialerUsageRecord::getClientNetWorkType());
    }
}

TEST_F(DialerUsageRecordTest, RecordsCarryTheirTypePathAndValues) {
    DialerUsageRecord::recordpathValues("path_call", Value::Dictionary{{"n", 2}});
    DialerUsageRecord::recordPVInTimeOutTimeRawOffset("dialerPage", 100, 160, 28800);

    // Local-services context: defaults first, then stored settings, the caller's values over them.
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork3G));
    DialerUsageRecord::recordYellowPageValues("path_yp", std::nullopt);
    // Stored only after the first local-services call, so r[2] shows the defaults and r[3] the
    // stored settings.
    auto defaults = platform::UserDefaults::standard();
    defaults->setObjectForKey(Value("old"), "yp_user_tag");
    defaults->setObjectForKey(Value("2.1"), "zip_current_version");
    defaults->setObjectForKey(Value("北京"), "yp_storage_city");
    // The city is both stored and passed in with different values, so r[3] shows that the caller's
    // wins; "extra" shows that further keys pass through.
    DialerUsageRecord::recordYellowPageValues("path_yp2", Value::Dictionary{{"city", "上海"}, {"extra", 1}});

    auto r = records();
    // An assertion that ends the test, because the checks below index r[0] to r[3].
    ASSERT_EQ(4u, r.size());
    EXPECT_EQ("dialer_iOS", r[0].type);
    EXPECT_EQ("path_call", r[0].path);
    EXPECT_EQ(2, r[0].values["n"].intValue());
    EXPECT_TRUE(r[0].values.count("timestamp"));

    // The record's own path is fixed for page activity; the page name travels in the values under
    // "path".
    EXPECT_EQ("arbor_path_pageactive_dialer_ios", r[1].path);
    EXPECT_EQ("dialerPage", r[1].values["path"].stringValue());
    EXPECT_EQ(100, r[1].values["inTime"].intValue());
    EXPECT_EQ(160, r[1].values["outTime"].intValue());
    EXPECT_EQ(28800, r[1].values["raw_offset"].intValue());

    EXPECT_EQ("new", r[2].values["user_tag"].stringValue());
    EXPECT_EQ("0", r[2].values["version"].stringValue());
    EXPECT_EQ("全国", r[2].values["city"].stringValue());
    EXPECT_EQ("network_3g", r[2].values["clientNetWork"].stringValue());

    EXPECT_EQ("old", r[3].values["user_tag"].stringValue());
    EXPECT_EQ("2.1", r[3].values["version"].stringValue());
    EXPECT_EQ("上海", r[3].values["city"].stringValue());
    EXPECT_EQ(1, r[3].values["extra"].intValue());
}

TEST_F(DialerUsageRecordTest, CrashRecordBecomesOneRecordAndItsFileIsDeleted) {
    std::string path = platform::Files::join(platform::Files::documentsDirectory(), "ios_crash.plist");
    Value::Dictionary crash{{"device", "iPhone"},
                            {"app_version", "5.0"},
                            {"abstract", "SIGSEGV"},
                            {"timestamp", "1600000000"},
                            {"os_name", "iOS"}};
    ASSERT_TRUE(platform::PropertyList::writeFile(path, Value(crash)));
    // Chosen to differ from the crash's own 1600000000, so the check below can tell the two apart:
    // 1700000001 seconds are 1700000001000 milliseconds.
    clock_->setWallTime(1700000001);
    DialerUsageRecord::recordCrashReport();
    EXPECT_FALSE(platform::Files::exists(path));
    DialerUsageRecord::recordCrashReport();  // nothing left to record

    // An unreadable crash file must still be deleted, and it still yields a record, though without
    // crash details.
    ASSERT_TRUE(platform::Files::writeFileAtomically(path, std::string("not a property list")));
    DialerUsageRecord::recordCrashReport();
    EXPECT_FALSE(platform::Files::exists(path));

    auto r = records();
    // Three calls leave two records: one from the crash, none while the file was absent, and one
    // from the unreadable file.
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ("app_crash", r[0].type);
    EXPECT_EQ("path_pelham_crash", r[0].path);
    EXPECT_EQ("SIGSEGV", r[0].values["abstract"].stringValue());
    EXPECT_EQ("iPhone", r[0].values["device"].stringValue());
    EXPECT_EQ(1700000001000.0, r[0].values["timestamp"].doubleValue());  // the time of recording
    EXPECT_EQ(1u, r[1].values.size());                                   // only the timestamp
}

TEST(UperUsageAssitTest, TokenIsTheServiceToken) {
    // Declared before the assistant, so it is installed first and destroyed last.
    FakeUsageSessionClient session;
    UperUsageAssit assist;
    EXPECT_FALSE(assist.token());
    session.token = "t1";
    // The token was set after the assistant had already answered without one, so this shows that
    // it asks the session again on each call.
    EXPECT_EQ("t1", assist.token());
    EXPECT_EQ("usage_upload_strategy.xml", assist.strategyFileName());
    EXPECT_EQ(true, assist.canUseHttps());
    EXPECT_FALSE(assist.serverAddress());
}
