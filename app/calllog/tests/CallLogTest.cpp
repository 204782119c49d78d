/*
 * Tests the layer above the store: how a call record is built, copied and prepared for upload, how
 * stored groups merge into one list, and how a finished call becomes a row. That last path has two
 * steps. A call is first set as pending, and a commit then stores it after a delay of 0.3 seconds,
 * raises the upload counter and sends the change notification. The tests drive this with a fake
 * clock, so they have to pump before they look at the table.
 */
#include "app/calllog/CallLog.h"

#include <atomic>
#include <set>
#include <thread>

#include "app/calllog/CallLogUploadCounter.h"
#include "app/calllog/CloudCallLogItem.h"
#include "app/calllog/tests/CallLogFixture.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/foundation/UserDefaultsManager.h"

namespace {

using CallLogRecordTest = CallLogTest;

TEST_F(CallLogRecordTest, UploadForm) {
    // Types 1 and 2 are incoming, and the other values tried here, 3 and -1, count as outgoing.
    EXPECT_EQ("incoming", CallLogDataModel::callTypeString(1));
    EXPECT_EQ("incoming", CallLogDataModel::callTypeString(2));
    EXPECT_EQ("outgoing", CallLogDataModel::callTypeString(3));
    EXPECT_EQ("outgoing", CallLogDataModel::callTypeString(-1));
    struct Case {
        int32_t personID, callType, duration;
        bool isContact;
        std::string type;
        int32_t uploadedDuration, ringTime;
    };
    // A missed call's 12 seconds are ringing, so they move to ringTime and the uploaded duration
    // is 0. For other calls the duration stays and ringTime is -1. A person id counts as a contact
    // when it is positive; 0 and -1 do not.
    for (const auto& c : std::vector<Case>{{5, 2, 12, true, "incoming", 0, 12},
                                           {-1, 0, 30, false, "outgoing", 30, -1},
                                           {0, 1, 8, false, "incoming", 8, -1}}) {
        CallLogDataModel record;
        record.personID = c.personID;
        record.callType = c.callType;
        record.duration = c.duration;
        record.number = "10086";
        record.callTime = kNow;
        auto item = record.cloudCallLogItem();
        EXPECT_EQ(c.isContact, item->isContact) << c.personID;
        EXPECT_EQ(c.type, item->type.value_or("")) << c.callType;
        EXPECT_EQ(c.uploadedDuration, item->duration) << c.callType;
        EXPECT_EQ(c.ringTime, item->ringTime) << c.callType;
        EXPECT_EQ("10086", item->otherPhone.value_or(""));
        EXPECT_EQ(kNow, item->date);
    }
}

// The two copies keep different fields, so one cannot stand in for the other. copy() drops
// duration, caller id and missed count but keeps ifVoip and mainShopID; copyWithZone() does the
// reverse.
TEST_F(CallLogRecordTest, TheTwoCopies) {
    CallLogDataModel record;
    record.duration = 40;
    record.callerID = std::make_shared<CallerIDInfoModel>();
    record.missedCount = 3;
    record.ifVoip = true;
    record.mainShopID = 9;
    record.shopID = 8;
    record.callType = 2;
    record.number = "10086";
    auto plain = record.copy();
    EXPECT_EQ(0, plain->duration);
    EXPECT_EQ(nullptr, plain->callerID);
    EXPECT_EQ(0, plain->missedCount);
    EXPECT_TRUE(plain->ifVoip);
    EXPECT_EQ(9u, plain->mainShopID);
    EXPECT_EQ(2, plain->callType);
    auto zone = record.copyWithZone();
    EXPECT_EQ(40, zone->duration);
    // The copied record points to the same caller id object, so a change made through one is seen
    // through the other.
    EXPECT_EQ(record.callerID, zone->callerID);
    EXPECT_EQ(3, zone->missedCount);
    EXPECT_FALSE(zone->ifVoip);
    EXPECT_EQ(0u, zone->mainShopID);
    EXPECT_EQ(8u, zone->shopID);
}

TEST_F(CallLogRecordTest, NamesComeFromTheCacheOnlyWhenAsked) {
    ContactCacheDataManager::instance()->addItemByID(
        ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(7, "Li Lei", 0, {}));
    auto named = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(7, "13800138000", true);
    EXPECT_EQ("Li Lei", named->name.value_or("nil"));
    EXPECT_EQ("138-0013-8000", named->number.value_or(""));
    EXPECT_EQ(0, named->callType);
    // An empty name means that no lookup was made, because it was not asked for or the id is 0. An
    // absent name, as for contact 8 below, means that the cache was asked and had no such contact.
    EXPECT_EQ("", CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(7, "1", false)->name.value_or("nil"));
    EXPECT_EQ("", CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(0, "1", true)->name.value_or("nil"));
    EXPECT_EQ("nil", CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(8, "1", true)->name.value_or("nil"));
    EXPECT_EQ(-1, CallLogDataModel().personID);
}

TEST_F(CallLogTest, MergingListsAContactAndANumberOnce) {
    // Both numbers have to belong to contact 7, because listing turns the id of a number the
    // contact does not own into -1.
    own(7, "13800138000");
    own(7, "13900139000");
    addRow(7, "13800138000", 0, kNow + 10);
    addRow(7, "13800138000", 0, kNow + 11);
    addRow(7, "13900139000", 1, kNow + 20);  // the contact's newer group
    addRow(-1, "+8613700137000", 2, kNow + 30);
    addRow(-1, "13700137000", 0, kNow + 5);
    auto list = CallLog::queryAllCalllogs();
    ASSERT_EQ(2u, list.size());
    // Two forms of one number merge into one entry, which shows the form used by the newest call.
    EXPECT_EQ("+86 137-0013-7000", list[0]->number.value_or(""));
    EXPECT_EQ(2, list[0]->callCount);
    EXPECT_EQ(7, list[1]->personID);
    // The contact's groups of 2 and 1 calls add up to 3, while time and type come from the group
    // with the newest call, at kNow + 20.
    EXPECT_EQ(3, list[1]->callCount);
    EXPECT_EQ(kNow + 20, list[1]->callTime);
    EXPECT_EQ(1, list[1]->callType);

    auto byPerson = CallLog::getPersonCallLogList();
    // This map is keyed by person id and leaves out calls without a contact.
    ASSERT_EQ(1u, byPerson.size());
    EXPECT_EQ(3, byPerson.at(7)->callCount);
    sql("DELETE FROM calllog");
    EXPECT_TRUE(CallLog::getPersonCallLogList().empty());
    EXPECT_TRUE(CallLog::queryAllCalllogs().empty());
}

TEST_F(CallLogTest, AddingNotifiesOnlyAfterAStore) {
    Recorder changes({N_CALL_LOG_CHANGED});
    EXPECT_FALSE(CallLog::addCallLog(nullptr));
    EXPECT_FALSE(CallLog::addCallLogs({}));
    EXPECT_TRUE(changes.all().empty());
    EXPECT_TRUE(CallLog::addCallLogs({target(-1, "10086"), target(-1, "10010")}));
    // Two calls added together send one notification.
    EXPECT_EQ(1u, changes.all().size());
    failInsertsOf("999");
    EXPECT_FALSE(CallLog::addCallLog(target(-1, "999")));
    EXPECT_EQ(1u, changes.all().size());
}

class PendingCallLogTest : public CallLogTest {
protected:
    // Pumps until no work is left, moving the fake clock by at most `seconds`.
    void pumpFor(double seconds) {
        const double end = platform::Clock::monotonic() + seconds;
        platform::pumpUntil([&] { return platform::Clock::monotonic() >= end; }, platform::Duration(seconds));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
};

TEST_F(PendingCallLogTest, ACommittedCallIsStoredAndCountedAfterThreeTenthsOfASecond) {
    UserDefaultsManager::setIntValueForKey(4, DATA_CURRENT_CALLLOG_COUNT.name);
    Recorder changes({N_CALL_LOG_CHANGED});
    // The flag starts as true so that the check below can show that adding a pending call resets
    // it.
    CallLog::setIsCommitCalllog(true);
    auto dial = target(-1, "13800138000");
    dial->duration = 40;
    CallLog::addPendingCallLog(dial);
    EXPECT_FALSE(CallLog::isCommitCalllog());
    // Time passes between adding and committing, so the stored call time shows which moment is
    // used: the store at commit + 0.3 seconds, not the adding.
    clock().advance(platform::Duration(5.0));
    const double committedAt = platform::Clock::now();
    CallLog::commitPendingCallLog();
    pumpFor(0.29);
    EXPECT_TRUE(rows().empty());
    // 0.29 + 0.02 = 0.31 seconds, just past the delay.
    pumpFor(0.02);
    ASSERT_EQ(1u, rows().size());
    // The duration of 40 set on the record is stored as 0 on this path; a talk time is stored
    // through commitPendingLogWithCallDur.
    EXPECT_EQ((Row{-1, "13800138000", 0, 0, static_cast<int32_t>(committedAt + 0.3), 0}), rows()[0]);
    EXPECT_EQ(5, CallLogUploadCounter::current());
    EXPECT_TRUE(CallLog::isCommitCalllog());
    EXPECT_EQ(1u, changes.all().size());
    EXPECT_EQ(nullptr, CallLog::pendingCallLog());

    // Never uploaded: the counter stays absent.
    UserDefaultsManager::removeObjectForKey(DATA_CURRENT_CALLLOG_COUNT.name);
    CallLog::addPendingCallLog(target(-1, "10086"));
    CallLog::commitPendingCallLog();
    pumpFor(1);
    EXPECT_EQ(2u, rows().size());
    EXPECT_TRUE(UserDefaultsManager::objectForKey(DATA_CURRENT_CALLLOG_COUNT.name).isNull());
}

// There is one pending slot. The second call takes it before the first is stored, so the first
// call is never written, although it had been committed.
TEST_F(PendingCallLogTest, ASecondCallReplacesTheFirst) {
    CallLog::addPendingCallLog(target(-1, "10086"));
    CallLog::commitPendingCallLog();
    CallLog::addPendingCallLog(target(-1, "10010"));  // before the due job runs
    CallLog::commitPendingCallLog();
    pumpFor(1);
    ASSERT_EQ(1u, rows().size());
    EXPECT_EQ("10010", std::get<1>(rows()[0]));
}

TEST_F(PendingCallLogTest, FreeCallsEnded) {
    struct Case {
        int32_t type, duration;
        Row stored;
    };
    const std::vector<Case> cases = {
        {1, 0, {-1, "10086", 2, 0, 0, 1}},    // incoming, hung up at once: missed
        {1, 65, {-1, "10086", 1, 65, 0, 1}},  // incoming, talked
        {0, -3, {-1, "10086", 0, 0, 0, 1}},   // placed, negative talk time
    };
    for (const auto& c : cases) {
        sql("DELETE FROM calllog");
        auto incoming = std::make_shared<CallLogDataModel>();
        incoming->number = "10086";
        incoming->callType = c.type;
        CallLog::addPendingCallLog(incoming);
        CallLog::commitPendingLogWithCallDur(c.duration);
        pumpFor(1);
        ASSERT_EQ(1u, rows().size()) << c.duration;
        Row stored = rows()[0];
        // The stored time depends on the clock, so it is cleared before the rows are compared.
        std::get<4>(stored) = 0;
        EXPECT_EQ(c.stored, stored) << c.duration;
    }
    UserDefaultsManager::setIntValueForKey(2, DATA_CURRENT_CALLLOG_COUNT.name);
    sql("DELETE FROM calllog");
    // With no pending call the commit does nothing: no row is stored and the counter keeps its 2.
    CallLog::commitPendingLogWithCallDur(30);  // nothing pending
    pumpFor(1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(2, CallLogUploadCounter::current());
}

TEST_F(PendingCallLogTest, AFailedInsertIsNotCounted) {
    UserDefaultsManager::setIntValueForKey(4, DATA_CURRENT_CALLLOG_COUNT.name);
    failInsertsOf("999");
    Recorder changes({N_CALL_LOG_CHANGED});
    CallLog::addPendingCallLog(target(-1, "999"));
    CallLog::commitPendingCallLog();
    pumpFor(1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(4, CallLogUploadCounter::current());
    // The commit flag is set by a successful store and not by the commit request itself.
    EXPECT_FALSE(CallLog::isCommitCalllog());
    EXPECT_TRUE(changes.all().empty());
}

TEST_F(PendingCallLogTest, CallsFromManyThreadsAreStoredAtMostOnceEach) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i) {
                // t * 100 + i differs for all 120 calls, so a number found twice in the table
                // means that one call was stored twice.
                CallLog::addPendingCallLog(target(-1, "1380013" + std::to_string(t * 100 + i)));
                CallLog::commitPendingCallLog();
                // Every third call is committed a second time by the other route, so both commits
                // compete for one pending call.
                if (i % 3 == 0) CallLog::commitPendingLogWithCallDur(i);
            }
        });
    for (auto& thread : threads) thread.join();
    pumpFor(1);
    std::set<std::string> numbers;
    for (const auto& row : rows()) EXPECT_TRUE(numbers.insert(std::get<1>(row)).second) << std::get<1>(row);
    // Threads overwrite each other's pending call, so how many are stored depends on timing. What
    // holds is no duplicate, at least one row and an empty slot at the end.
    EXPECT_FALSE(numbers.empty());
    EXPECT_EQ(nullptr, CallLog::pendingCallLog());
}

TEST_F(PendingCallLogTest, ACallStoredDuringAnUploadCountsForTheNext) {
    UserDefaultsManager::setIntValueForKey(3, DATA_CURRENT_CALLLOG_COUNT.name);
    EXPECT_EQ(3, CallLogUploadCounter::readForUpload());
    CallLogUploadCounter::increment();  // committed while the upload runs
    // Success takes off the 3 that were read before the upload and does not reset to 0: 3 + 1 - 3
    // = 1, so the new call is kept for the next upload.
    CallLogUploadCounter::uploadSucceeded();
    EXPECT_EQ(1, CallLogUploadCounter::current());

    UserDefaultsManager::removeObjectForKey(DATA_CURRENT_CALLLOG_COUNT.name);
    // An absent counter reads as -1. The first successful upload creates it with 0, and from then
    // on stored calls are counted.
    EXPECT_EQ(-1, CallLogUploadCounter::readForUpload());
    CallLogUploadCounter::uploadSucceeded();
    EXPECT_EQ(0, CallLogUploadCounter::current());
}

}  // namespace
