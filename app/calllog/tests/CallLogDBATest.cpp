/*
 * Checks the call log store at two levels: the SQL text and bound values built from list and
 * delete requests, and the rows, answers and notifications that follow when requests run against a
 * real SQLite table. The statement tests touch no database. The others put rows straight into
 * calllog through the fixture, call the store or the counting, statistics and search code above
 * it, then read the table back with plain SQL, so an error in the store's own queries cannot hide
 * one in its writes. Expected rows follow insertion order, because rows() sorts by rowId.
 */
#include "app/calllog/CallLogDBA.h"

#include <algorithm>

#include "app/calllog/DialResultModel.h"
#include "app/callerid/CallerTellStatisticsModel.h"
#include "app/foundation/database/CallCounts.h"
#include "app/calllog/tests/CallLogFixture.h"
#include "app/search/CallCountModel.h"

namespace {

using Argument = CallLogStatement::Argument;
// An Argument carries text when its string is set and an integer when the optional is empty.
// Comparing both parts therefore tells the text "12" from the integer 12.
Argument text(std::string t) { return Argument{std::move(t), 0}; }
Argument integer(int64_t v) { return Argument{std::nullopt, v}; }

// The parenthesis opened here is closed by each expected text after its group by clause. SQLite
// takes the bare columns callType, duration and rowId from the row that supplies max(callTime),
// and the outer select renames that maximum to callTime so that ordering works on it.
const std::string kGrouped =
    "select rowId,personID,phoneNumber,callCount,lastCallTime as callTime,callType,duration,ifVoip From (select "
    "rowId,personID,phoneNumber, count(*) as callCount, max(callTime) as lastCallTime, callType, duration, ifVoip "
    "From calllog ";
// Without grouping a row stands for itself, so callCount is the literal 1 and both shapes yield
// the same columns to the code that reads them.
const std::string kPlain =
    "select rowId,personID,phoneNumber, 1 as callCount,callTime, callType, duration, ifVoip From calllog ";

TEST(CallLogStatementTest, ListStatementsAndTheirValues) {
    struct Case {
        const char* name;
        CallLogDBA::Conditions conditions;
        CallLogDBA::GroupKeys groups;
        CallLogDBA::Order order;
        std::string text;
        std::vector<Argument> arguments;
    };
    // An order clause brings "limit 0,100" with it. In the third case the condition, the group and
    // the direction are all dropped, which leaves the bare select without a limit. The like value
    // 5"% has its percent sign escaped and is then wrapped, giving %5"\%%, a literal match
    // anywhere in the number. A number compared with "=" goes into the text, so it is first cut
    // down to letters and digits: ' or '1'='1 becomes or11.
    const std::vector<Case> cases = {
        {"all calls",
         {},
         {"personID", "phoneNumber"},
         {{"callTime", "desc"}, {"CallCount", "desc"}},
         kGrouped + "group by personID,phoneNumber)  order by callTime desc,CallCount desc limit 0,100",
         {}},
        {"one type per day",
         {{"callType", "=", "2"}},
         {"personID", "phoneNumber", "callTime/86400"},
         {{"callTime", "desc"}},
         kGrouped + " where  callType  =2  group by personID,phoneNumber,callTime/86400)  order by callTime desc "
                    "limit 0,100",
         {}},
        {"unknown keys skipped", {{"duration", "=", "1"}}, {"duration"}, {{"personID", "sideways"}}, kPlain, {}},
        {"like is bound",
         {{"phoneNumber", "like", "5\"%"}},
         {},
         {},
         kPlain + " where  phoneNumber  like ? escape '\\'   ",
         {text("%5\"\\%%")}},
        {"number reduced",
         {{"phoneNumber", "=", "' or '1'='1"}, {"PersonID", "<", "0"}},
         {"personID"},
         {},
         kGrouped + " where  phoneNumber  ='or11'  and  PersonID  <0  group by personID)  ",
         {}},
    };
    for (const auto& c : cases) {
        CallLogStatement s = CallLogDBA::listStatement(c.conditions, c.groups, c.order);
        // A list statement stays valid even when parts of the request were dropped; the worst
        // outcome is a longer list. Deletes follow the opposite rule.
        EXPECT_TRUE(s.valid) << c.name;
        EXPECT_EQ(c.text, s.text) << c.name;
        EXPECT_EQ(c.arguments, s.arguments) << c.name;
    }
}

// A delete refuses the whole request when one part is not understood, since skipping a condition
// would widen what is removed.
TEST(CallLogStatementTest, DeleteStatementsBindEveryValue) {
    struct Case {
        const char* name;
        CallLogDBA::Conditions conditions;
        bool valid;
        std::string text;
        std::vector<Argument> arguments;
    };
    // Values go into arguments and leave a ? in the text. For like, wildcards in the value are
    // escaped and one % is put in front, so 1_0% becomes %1\_0\% and matches numbers ending in
    // exactly those characters. Keys are case sensitive: PersonID is accepted and personID is not.
    // A good condition followed by a bad one leaves neither text nor arguments behind.
    const std::vector<Case> cases = {
        {"person", {{"PersonID", "=", "12"}}, true, "DELETE FROM calllog  where  PersonID  =?  ", {integer(12)}},
        {"day",
         {{"(callTime/86400)", "<", "3"}},
         true,
         "DELETE FROM calllog  where  (callTime/86400)  <?  ",
         {integer(3)}},
        {"ends with, literally",
         {{"phoneNumber", "like", "1_0%"}, {"callTime", ">=", "-5"}},
         true,
         "DELETE FROM calllog  where  phoneNumber  like? escape '\\'  and  callTime  >=?  ",
         {text("%1\\_0\\%"), integer(-5)}},
        {"number as given",
         {{"phoneNumber", "=", "O'Brien"}},
         true,
         "DELETE FROM calllog  where  phoneNumber  =?  ",
         {text("O'Brien")}},
        {"no condition: never every row", {}, false, "DELETE FROM calllog ", {}},
        {"unknown key", {{"personName", "=", "x"}}, false, "DELETE FROM calllog ", {}},
        {"key in the wrong case", {{"personID", "=", "5"}}, false, "DELETE FROM calllog ", {}},
        {"unknown key after a good one",
         {{"callType", "=", "1"}, {"rowid", "=", "2"}},
         false,
         "DELETE FROM calllog ",
         {}},
        {"not an integer", {{"PersonID", "=", "1 or 1=1"}}, false, "DELETE FROM calllog ", {}},
        {"operator outside the list", {{"rowId", "!=", "1"}}, false, "DELETE FROM calllog ", {}},
        {"no value", {{"rowId", "=", std::nullopt}}, false, "DELETE FROM calllog ", {}},
    };
    for (const auto& c : cases) {
        std::string error;
        // The refused text is still a complete DELETE without a where clause, so a caller has to
        // test valid before running it.
        CallLogStatement s = CallLogDBA::deleteStatement(c.conditions, &error);
        EXPECT_EQ(c.valid, s.valid) << c.name;
        // The error is filled in exactly when the statement is refused, so an empty error means
        // success.
        EXPECT_EQ(c.valid, error.empty()) << c.name << ": " << error;
        EXPECT_EQ(c.text, s.text) << c.name;
        EXPECT_EQ(c.arguments, s.arguments) << c.name;
    }
}

using CallLogDBATest = CallLogTest;

// With these keys a contact's calls on two numbers form two groups.
const CallLogDBA::GroupKeys kByPersonAndNumber = {"personID", "phoneNumber"};
const CallLogDBA::Order kNewestFirst = {{"callTime", "desc"}};

// The newest call is neither first nor last in the table, so taking the first or last stored row
// of the group would give the wrong type, duration and row id.
TEST_F(CallLogDBATest, GroupTakesTheNewestCallWhateverTheStoredOrder) {
    const std::string n = "13800138000";
    addRow(-1, n, 1, kNow + 30, 30);
    addRow(-1, n, 2, kNow + 50, 7);  // newest, stored in the middle
    addRow(-1, n, 0, kNow + 10, 10);
    addRow(-1, n, 1, kNow + 40, 40);
    addRow(-1, n, 0, kNow + 20, 20);
    auto list = CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({}, kByPersonAndNumber, kNewestFirst);
    ASSERT_EQ(1u, list.size());
    // The count covers all five rows, while the checks below expect the fields of one row, the
    // call at kNow + 50.
    EXPECT_EQ(5, list[0]->callCount);
    EXPECT_EQ(2, list[0]->callType);
    EXPECT_EQ(kNow + 50, list[0]->callTime);
    EXPECT_EQ(7, list[0]->duration);
    // Row ids start at 1 in the empty table, so the second insert has id 2.
    EXPECT_EQ(2, list[0]->rowID);
    // The list formats numbers for display, whereas the table keeps plain digits.
    EXPECT_EQ("138-0013-8000", list[0]->number.value_or(""));
}

TEST_F(CallLogDBATest, AnOrderedListStopsAtOneHundredGroups) {
    // One explicit transaction spares SQLite a commit per insert.
    sql("BEGIN");
    // The numbers run from 13800138000 to 13800138149, all different, so grouping by number gives
    // 150 groups.
    for (int i = 0; i < 150; ++i) addRow(-1, "1380013" + std::to_string(8000 + i), 0, kNow + i);
    sql("COMMIT");
    EXPECT_EQ(100u,
              CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({}, kByPersonAndNumber, kNewestFirst).size());
    // The cap comes with the order clause, so the same groups without an order all come back. The
    // next check shows that ungrouped rows are capped as well.
    EXPECT_EQ(150u, CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({}, kByPersonAndNumber, {}).size());
    EXPECT_EQ(100u, CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({}, {}, kNewestFirst).size());
}

// The stored person id is a snapshot. Listing compares it with the present owner of the number,
// returns the corrected id at once and also has the table rewritten.
TEST_F(CallLogDBATest, StalePersonIdsAreReturnedRepairedAndRewritten) {
    own(7, "13800138000");
    addRow(-1, "13800138000", 0, kNow + 3);  // now owned by 7
    addRow(7, "13900139000", 0, kNow + 2);   // contact 7 no longer owns it
    addRow(0, "13700137000", 0, kNow + 1);   // made without a contact
    addRow(-1, "13600136000", 0, kNow);      // still nobody's
    // Newest first matches insertion order here, so list[i] and rows()[i] describe the same call.
    auto list = CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({}, {}, kNewestFirst);
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(7, list[0]->personID);
    EXPECT_EQ(-1, list[1]->personID);
    EXPECT_EQ(-1, list[2]->personID);
    EXPECT_EQ(-1, list[3]->personID);
    // The table may be rewritten after the query has returned, so the test pumps until the third
    // row changes from 0 to -1. That row starts at 0, so the condition cannot hold before the
    // rewrite.
    ASSERT_TRUE(platform::pumpUntil([] { return std::get<0>(rows()[2]) == -1; }));
    const auto stored = rows();
    EXPECT_EQ(7, std::get<0>(stored[0]));
    EXPECT_EQ(-1, std::get<0>(stored[1]));
    EXPECT_EQ(-1, std::get<0>(stored[3]));
}

TEST_F(CallLogDBATest, InsertGivesOwnersAndStoresAllOrNothing) {
    own(7, "13800138000");
    // The three targets cover the three outcomes: -1 with an owned number takes the owner 7, 0
    // stays 0, and 9 becomes -1 because nobody owns its number.
    auto owned = target(-1, "138 0013 8000");
    auto none = target(0, "13900139000");
    auto gone = target(9, "13700137000");
    ASSERT_TRUE(CallLogDBA::insertCallLogs({owned, none, gone}));
    EXPECT_EQ(7, owned->personID);
    EXPECT_EQ(0, none->personID);
    EXPECT_EQ(-1, gone->personID);
    auto stored = rows();
    ASSERT_EQ(3u, stored.size());
    // The number is stored as plain digits although it was given with spaces, and a target without
    // a call time is stored with 0.
    EXPECT_EQ((Row{7, "13800138000", 0, 0, 0, 0}), stored[0]);
    EXPECT_EQ(0, std::get<0>(stored[1]));

    // The first call of the next batch could be stored by itself; the trigger refuses the second.
    // The count staying at 3 shows that the first was rolled back with it.
    failInsertsOf("999");
    EXPECT_FALSE(CallLogDBA::insertCallLogs({target(-1, "13600136000"), target(-1, "999")}));
    EXPECT_EQ(3u, rows().size());
    EXPECT_FALSE(CallLogDBA::insertCallLogs({}));
    // The connection is not left inside a transaction.
    EXPECT_TRUE(CallLogDBA::insertCallLogs({target(-1, "13600136000")}));
    EXPECT_EQ(4u, rows().size());
}

// A run counts a number's missed calls (type 2) from its newest call back to the first one of
// another type. A number whose newest call was not missed is absent from the result, not present
// with 0.
TEST_F(CallLogDBATest, MissedRuns) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> newestFirst;
        std::map<std::string, int32_t> runs;
    };
    const std::string a = "13800138000", b = "13900139000";
    // In the first case the call of b does not end the run of a, which goes on to the answered
    // call: 3. In the second no other call of a ends the run, so it reaches the oldest row: 2.
    const std::vector<Case> cases = {
        {"interrupted by B", {{a, 2}, {a, 2}, {b, 0}, {a, 2}, {a, 1}}, {{a, 3}}},
        {"oldest row missed", {{a, 2}, {b, 0}, {a, 2}}, {{a, 2}}},
        {"newest answered", {{a, 0}, {a, 2}}, {}},
        // Written with and without the country prefix: one number.
        {"one number, two forms", {{"+86" + a, 2}, {a, 2}, {a, 1}}, {{a, 2}}},
    };
    for (const auto& c : cases) {
        sql("DELETE FROM calllog");
        // Time falls by one second per row, so the first call listed in a case is the newest.
        int t = kNow + 100;
        for (const auto& [number, type] : c.newestFirst) addRow(-1, number, type, t--);
        std::map<std::string, int32_t> expected;
        // The result is keyed by numberKey, so the expected numbers pass through the same
        // function.
        for (const auto& [number, count] : c.runs) expected[CallLogDBA::numberKey(number)] = count;
        EXPECT_EQ(expected, CallLogDBA::allContinuousMissedCallCount()) << c.name;
    }
}

// The search covers calls without a contact. It leaves out rows stored with a contact's id and
// also rows stored with -1 whose number has an owner by now.
TEST_F(CallLogDBATest, SearchOfUnknownNumbers) {
    own(7, "15800158000");
    addRow(-1, "5551234", 0, kNow + 1);
    addRow(-1, "13855001234", 0, kNow + 2);
    addRow(0, "13955000000", 0, kNow + 3);
    addRow(-1, "15800158000", 0, kNow + 4);  // a contact's number now
    addRow(7, "15512345678", 0, kNow + 5);
    auto numbers = [](const std::string& typed) {
        std::vector<std::string> out;
        auto hits = CallLogDBA::searchCalllog(typed);
        // The marker "nil" keeps an absent result apart from an empty list of hits.
        if (!hits) return std::vector<std::string>{"nil"};
        for (const auto& hit : *hits) out.push_back(hit->number);
        return out;
    };
    // A single digit matches at the start of a number: 13855001234 contains a 5 but is not found.
    // Two digits match anywhere, newest call first.
    EXPECT_EQ((std::vector<std::string>{"5551234"}), numbers("5"));
    EXPECT_EQ((std::vector<std::string>{"139-5500-0000", "138-5500-1234", "5551234"}), numbers("55"));
    // Input without a digit gives no result at all, and a percent sign does not act as a wildcard.
    EXPECT_EQ((std::vector<std::string>{"nil"}), numbers("--"));
    EXPECT_EQ((std::vector<std::string>{"nil"}), numbers("  "));
    EXPECT_EQ((std::vector<std::string>{"nil"}), numbers("%"));
    auto hits = CallLogDBA::searchCalllog("3955");
    ASSERT_TRUE(hits && hits->size() == 1);
    // The match is made on digits but the range refers to the formatted number, so four typed
    // digits cover five characters here, the dash included.
    EXPECT_EQ((platform::text::Range{1, 5}), (*hits)[0]->hitNumberInfo);  // "39-55" of "139-5500-0000"
}

TEST_F(CallLogDBATest, NewestRowsAndCounts) {
    addRow(7, "13800138000", 0, kNow + 20);
    addRow(7, "13800138000", 1, kNow + 90);  // newest, stored before an older one
    addRow(7, "13900139000", 2, kNow + 10);
    addRow(-1, "13700137000", 0, kNow + 50);
    // -1 asks for all rows and 0 for none; a positive count takes that many of the newest.
    EXPECT_EQ(4u, CallLogDBA::queryRecentlyCallLogsWithCount(-1).size());
    EXPECT_TRUE(CallLogDBA::queryRecentlyCallLogsWithCount(0).empty());
    auto two = CallLogDBA::queryRecentlyCallLogsWithCount(2);
    ASSERT_EQ(2u, two.size());
    EXPECT_EQ(kNow + 90, two[0]->callTime);
    EXPECT_EQ(kNow + 50, two[1]->callTime);
    // The name is present but empty: this query does not look it up.
    EXPECT_EQ("", two[0]->name.value_or("nil"));

    const auto seven = CallCounts::forPerson(7);
    // The person's count adds up calls on both numbers, 2 + 1, and the time is the latest among
    // them, not that of the last row stored.
    EXPECT_EQ(3, seven.callCount);
    EXPECT_EQ(kNow + 90, seven.lastCallTime);
    const auto none = CallCounts::forPerson(8);
    EXPECT_EQ(0, none.callCount);
    EXPECT_EQ(0, none.lastCallTime);
}

TEST_F(CallLogDBATest, DeletesAnswerAndNotifyOnlyWhenTheyRan) {
    Recorder changes({N_CALL_LOG_CHANGED});
    const int32_t first = addRow(-1, "13800138000", 0, kNow);
    addRow(-1, "13900139000", 0, kNow);
    // Both requests are turned down before they change anything: row id 0 is not accepted, and the
    // second value is not an integer.
    EXPECT_FALSE(CallLogDBA::deleteCalllogByRowId(0));
    EXPECT_FALSE(CallLogDBA::deleteCalllogByConditional({{"PersonID", "=", "1 or 1=1"}}));
    EXPECT_TRUE(changes.all().empty());
    EXPECT_EQ(2u, rows().size());

    EXPECT_TRUE(CallLogDBA::deleteCalllogByRowId(first));
    EXPECT_EQ(1u, changes.all().size());
    // Both stored calls have type 0, so this removes nothing and still answers true. The answer
    // tells whether the statement ran, not whether rows went.
    EXPECT_TRUE(CallLogDBA::deleteCalllogByConditionalWithoutNotification({{"callType", "=", "1"}}));
    EXPECT_EQ(1u, changes.all().size());

    // From here on each attempted row deletion aborts, which tests the path where a well-formed
    // delete fails in SQLite: it answers false, keeps the row and sends no notification.
    sql("CREATE TRIGGER keep BEFORE DELETE ON calllog BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_FALSE(CallLogDBA::deleteAllCalllogs());
    EXPECT_FALSE(CallLogDBA::deleteCalllogByRowId(2));
    EXPECT_EQ(1u, changes.all().size());
    EXPECT_EQ(1u, rows().size());
}

TEST_F(CallLogDBATest, ADeleteItDoesNotUnderstandDeletesNothing) {
    Recorder changes({N_CALL_LOG_CHANGED});
    for (int i = 0; i < 4; ++i) addRow(i < 2 ? 5 : -1, "1380013800" + std::to_string(i), 0, kNow + i);
    std::string error;
    // The key differs from PersonID in one letter's case, and the error names it so that the
    // caller can find the mistake.
    EXPECT_FALSE(CallLogDBA::deleteCalllogByConditional({{"personID", "=", "5"}}, &error));
    EXPECT_NE(std::string::npos, error.find("personID")) << error;
    // An empty condition list is refused; clearing the whole table goes through deleteAllCalllogs.
    EXPECT_FALSE(CallLogDBA::deleteCalllogByConditional({}));
    EXPECT_FALSE(CallLogDBA::deleteCallsOfListEntry(5, std::nullopt, {{"calltype", "=", "1"}}));
    EXPECT_EQ(4u, rows().size());
    EXPECT_TRUE(changes.all().empty());

    EXPECT_TRUE(CallLogDBA::deleteCalllogByConditional({{"PersonID", "=", "5"}}));
    EXPECT_EQ(2u, rows().size());
    EXPECT_TRUE(CallLogDBA::deleteAllCalllogs());
    EXPECT_EQ(0u, rows().size());
    // The two deletes that ran sent one notification each, and the three refused ones sent none.
    EXPECT_EQ(2u, changes.all().size());
}

TEST_F(CallLogDBATest, AListEntrysCallsGoInOneTransaction) {
    Recorder changes({N_CALL_LOG_CHANGED});
    sql("BEGIN");
    for (int i = 0; i < 2000; ++i) addRow(-1, "13800138000", 0, kNow + i);
    addRow(-1, "1", 0, kNow);
    addRow(-1, "1", 0, kNow + 1);
    sql("COMMIT");
    EXPECT_TRUE(CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(-1, "13800138000"));
    EXPECT_EQ(2u, rows().size());
    // Two thousand rows went with a single notification, so listeners reload once per request and
    // not once per row.
    EXPECT_EQ(1u, changes.all().size());

    // A failure part-way keeps every row of the entry.
    sql("CREATE TRIGGER keep BEFORE DELETE ON calllog WHEN old.callTime = " + std::to_string(kNow + 1) +
        " BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // The trigger fires for the second of the two rows, at kNow + 1. Both rows have to remain,
    // even if the first had already been deleted when the abort came.
    EXPECT_FALSE(CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(-1, "1", false));
    EXPECT_EQ(2u, rows().size());
}

// The stored numbers contain the very characters that have a meaning in SQL. Each has to match
// itself and nothing more.
TEST_F(CallLogDBATest, QuotesAndWildcardsCannotWidenAQueryOrADelete) {
    for (const char* n : {"100", "1%0", "1_0", "5\"5", "5'5"}) addRow(-1, n, 0, kNow);
    auto numbersLike = [](const std::string& value) {
        std::vector<std::string> out;
        for (const auto& r :
             CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({{"phoneNumber", "like", value}}, {}, {}))
            out.push_back(r->number.value_or(""));
        return out;
    };
    // As a wildcard this would return all five rows; as a literal it finds the one number that
    // contains a percent sign.
    EXPECT_EQ((std::vector<std::string>{"1%0"}), numbersLike("%"));
    EXPECT_EQ((std::vector<std::string>{"1_0"}), numbersLike("_"));
    EXPECT_EQ((std::vector<std::string>{"5\"5"}), numbersLike("\""));
    EXPECT_EQ((std::vector<std::string>{}), numbersLike("\" or \"\"=\""));
    // Read as a wildcard, %0 would also remove 100 and 1_0. As a literal ending it removes 1%0
    // alone, and _0 then removes 1_0.
    EXPECT_TRUE(CallLogDBA::deleteCalllogByConditional({{"phoneNumber", "like", "%0"}}));
    EXPECT_TRUE(CallLogDBA::deleteCalllogByConditional({{"phoneNumber", "like", "_0"}}));
    // The whole string is bound as one number. No row equals it, so the delete succeeds and
    // removes nothing.
    EXPECT_TRUE(CallLogDBA::deleteCalllogByConditional({{"phoneNumber", "=", "5' OR '1'='1"}}));
    EXPECT_FALSE(CallLogDBA::deleteCalllogByConditional({{"rowId", ">", "0 or 1"}}));
    std::vector<std::string> left;
    for (const auto& row : rows()) left.push_back(std::get<1>(row));
    EXPECT_EQ((std::vector<std::string>{"100", "5\"5", "5'5"}), left);
}

TEST_F(CallLogDBATest, OneSelectionCountsAndDeletesANumbersCalls) {
    addRow(-1, "+8613800138000", 2, kNow + 30);
    addRow(0, "13800138000", 0, kNow + 10);
    addRow(-1, "01013800138000", 0, kNow + 20);  // another number ending with the same digits
    addRow(5, "13900139000", 0, kNow + 40);
    addRow(5, "13700137000", 1, kNow + 50);

    // A number's calls are those stored without a contact (person id -1).
    auto summary = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(-1, "138-0013-8000");
    ASSERT_TRUE(summary);
    // Dashes and the +86 prefix make no difference to the match. The row with person id 0 and the
    // longer number are left out, so one call is both the newest and the oldest.
    EXPECT_EQ(1, summary->count);
    EXPECT_EQ(kNow + 30, summary->newestTime);
    EXPECT_EQ(kNow + 30, summary->oldestTime);
    // With a contact id the number plays no part: both numbers of contact 5 are counted.
    auto person = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(5, "");
    ASSERT_TRUE(person);
    EXPECT_EQ(2, person->count);
    // No usable number and no matching call both give an empty result, never a summary with a
    // count of 0.
    EXPECT_FALSE(CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(-1, ""));
    EXPECT_FALSE(CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(-1, "15000000000"));

    Recorder changes({N_CALL_LOG_CHANGED});
    // An id of 0 in the request selects by number just as -1 does, and the selected rows are still
    // those stored with -1. The row stored with 0 therefore survives and comes first below.
    EXPECT_TRUE(CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(0, "13800138000"));
    EXPECT_EQ(1u, changes.all().size());
    ASSERT_EQ(4u, rows().size());
    EXPECT_EQ(0, std::get<0>(rows()[0]));
    EXPECT_EQ("01013800138000", std::get<1>(rows()[1]));
    // The last argument turns the notification off, so the number of changes stays at 1.
    EXPECT_TRUE(CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(5, std::nullopt, false));
    EXPECT_EQ(2u, rows().size());
    EXPECT_EQ(1u, changes.all().size());
}

TEST_F(CallLogDBATest, NarrowedDeletesKeepToTheOneRule) {
    // Every call counts, however many.
    for (int i = 0; i < 150; ++i) addRow(7, "13500135000", 0, kNow + i);
    auto many = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(7, std::nullopt);
    ASSERT_TRUE(many);
    EXPECT_EQ(150, many->count);
    EXPECT_EQ(kNow, many->oldestTime);
    EXPECT_TRUE(CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(7, std::nullopt, false));

    // The newest time only: the number's call at that time goes; older ones, a record with
    // person id 0 and longer numbers stay.
    addRow(-1, "13800138000", 0, kNow + 1);
    addRow(-1, "+86 138 0013 8000", 2, kNow + 9);
    addRow(0, "13800138000", 1, kNow + 9);
    addRow(-1, "01013800138000", 0, kNow + 9);  // a longer number that merely ends alike
    Recorder changes({N_CALL_LOG_CHANGED});
    EXPECT_TRUE(CallLogDBA::deleteCallsWithPersonIDOrPhoneNumberAtCallTime(-1, "13800138000", kNow + 9, false));
    EXPECT_TRUE(changes.all().empty());
    // Three rows match in part and stay: the first has the wrong time, the second person id 0, the
    // third a longer number. The row that went was stored with a prefix and spaces.
    ASSERT_EQ(3u, rows().size());
    EXPECT_EQ(kNow + 1, std::get<4>(rows()[0]));
    EXPECT_EQ(0, std::get<0>(rows()[1]));
    EXPECT_EQ("01013800138000", std::get<1>(rows()[2]));
    sql("DELETE FROM calllog");

    struct Case {
        const char* cleared;
        std::vector<std::pair<int32_t, std::string>> stored;
        std::vector<std::string> left;
    } cases[] = {
        {"95555", {{-1, "95555"}, {-1, "1095555"}, {0, "95555"}, {3, "95555"}}, {"1095555", "95555", "95555"}},
        {"13800138000",
         {{-1, "13800138000"}, {-1, "+8613800138000"}, {-1, "008613800138000"}, {4, "13800138000"}},
         {"13800138000"}},
        {"%", {{-1, "%"}, {-1, "95555"}}, {"%", "95555"}},
    };
    for (const auto& c : cases) {
        for (const auto& [id, number] : c.stored) addRow(id, number, 0, kNow);
        (void)CallLogDBA::deleteCallsOfNumberWithoutContact(c.cleared);  // the rows left are checked
        std::vector<std::string> left;
        for (const auto& row : rows()) left.push_back(std::get<1>(row));
        EXPECT_EQ(c.left, left) << c.cleared;
        sql("DELETE FROM calllog");
    }
}

TEST_F(CallLogDBATest, ListingTakesEveryCallOfTheSelectionNewestFirst) {
    // 150 calls of one contact, stored out of order, two of them at the same time: all
    // listed (no 100-row cap), by call time and then row id.
    std::vector<int32_t> expected;
    // 37 and 150 share no factor, so (i * 37) % 150 takes each value from 0 to 149 once, in mixed
    // order: 0, 37, 74, 111, 148, 35 and so on.
    for (int i = 0; i < 150; ++i) addRow(7, "13900139000", 0, kNow + (i * 37) % 150);
    // This call shares its time, kNow + 149, with one from the loop. Its row id is higher, so it
    // has to come first.
    const int32_t twin = addRow(7, "13900139000", 0, kNow + 149);
    // Same number and a later time, but another contact: selecting by id 7 has to leave it out.
    addRow(8, "13900139000", 0, kNow + 500);
    const auto calls = CallLogDBA::callsWithPersonIDOrPhoneNumber(7, std::nullopt);
    ASSERT_EQ(151u, calls.size());
    EXPECT_EQ(twin, calls[0]->rowID);
    EXPECT_EQ(kNow + 149, calls[1]->callTime);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end(), [](const auto& a, const auto& b) {
        return a->callTime != b->callTime ? a->callTime > b->callTime : a->rowID > b->rowID;
    }));
    EXPECT_EQ("13900139000", *calls[0]->number);  // as stored

    // A number: its calls stored without a contact, written locally or with +86; not a
    // contact's call, not a longer number; the same rows the no-contact delete clears.
    sql("DELETE FROM calllog");
    addRow(-1, "13800138000", 0, kNow + 1, 65);
    addRow(-1, "+8613800138000", 1, kNow + 3);
    addRow(4, "13800138000", 0, kNow + 4);
    addRow(-1, "013800138000", 0, kNow + 5);
    addRow(-1, "138001380001", 0, kNow + 6);
    const auto ofNumber = CallLogDBA::callsWithPersonIDOrPhoneNumber(-1, "138 0013 8000", true);
    std::vector<std::pair<std::string, int32_t>> listed;
    for (const auto& c : ofNumber) listed.emplace_back(*c->number, c->callTime);
    // Numbers come back as they are stored, the prefixed form included, and the newer call leads.
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"+8613800138000", kNow + 3}, {"13800138000", kNow + 1}}),
              listed);
    EXPECT_EQ(65, ofNumber[1]->duration);
    EXPECT_TRUE(CallLogDBA::deleteCallsOfNumberWithoutContact("138 0013 8000"));
    EXPECT_TRUE(CallLogDBA::callsWithPersonIDOrPhoneNumber(-1, "13800138000", true).empty());
    // The contact's call, the number with a leading 0 and the number with an extra digit remain.
    EXPECT_EQ(3u, rows().size());

    // Nothing to select by: nothing.
    EXPECT_TRUE(CallLogDBA::callsWithPersonIDOrPhoneNumber(0, std::nullopt).empty());
    EXPECT_TRUE(CallLogDBA::callsWithPersonIDOrPhoneNumber(-1, "", true).empty());
}

// A list entry stands for one contact or number under the list's filter. Deleting it combines
// both, without limiting the delete to the day shown.
TEST_F(CallLogDBATest, DeletingAListEntryTakesItsCallsOfEveryDayWithinTheFilter) {
    addRow(-1, "13800138000", 2, kNow + 10);     // the entry: missed, today
    addRow(-1, "+8613800138000", 2, kNow + 20);  // the same number, same filter
    addRow(-1, "13800138000", 1, kNow + 30);     // today, but not missed
    addRow(-1, "13800138000", 2, kNow - 86400);  // missed, the day before: the same entry
    addRow(-1, "01013800138000", 2, kNow + 40);  // another number
    addRow(5, "13900139000", 2, kNow + 50);      // a contact's missed calls
    addRow(5, "13900139000", 2, kNow - 86400);
    addRow(5, "13900139000", 0, kNow - 86400);  // and an outgoing one
    const CallLogDBA::Conditions missed{{"callType", "=", "2"}};
    Recorder changes({N_CALL_LOG_CHANGED});
    EXPECT_TRUE(CallLogDBA::deleteCallsOfListEntry(-1, "13800138000", missed));
    EXPECT_TRUE(CallLogDBA::deleteCallsOfListEntry(5, "13900139000", missed));
    EXPECT_EQ(2u, changes.all().size());
    std::vector<int32_t> left;
    for (const auto& row : rows()) left.push_back(std::get<4>(row));
    // What stays is the answered call, the longer number's call and the contact's outgoing call,
    // in stored order.
    EXPECT_EQ((std::vector<int32_t>{kNow + 30, kNow + 40, kNow - 86400}), left);
    // An operator the store does not know makes the whole request fail instead of dropping the
    // filter, which would have removed the answered call too.
    EXPECT_FALSE(CallLogDBA::deleteCallsOfListEntry(-1, "13800138000", {{"callType", "~", "2"}}));
}

TEST_F(CallLogDBATest, UnknownNumbersAndTheCallerStatistics) {
    addRow(-1, "13800138000", 0, kNow + 1);
    addRow(0, "13900139000", 0, kNow + 2);
    addRow(-1, "13800138000", 0, kNow + 3);
    addRow(-1, "13700137000", 0, kNow + 4);
    addRow(4, "13600136000", 0, kNow + 5);
    ASSERT_TRUE(CallerDBA::addCallers({record(CallerIDModel::cacheKey("13800138000"), "Express Co", 3),
                                       record(CallerIDModel::cacheKey("13900139000"), "", 2),  // says nothing
                                       record(CallerIDModel::cacheKey("13700137000"), "", 4, "fraud")}));

    const auto unknown = CallCounts::recentNumbersOutsideContacts();
    // Four calls lie outside the contacts, but 13800138000 made two of them, so three numbers are
    // listed. Person ids 0 and -1 both count as outside.
    ASSERT_EQ(3u, unknown.size());
    EXPECT_EQ("13700137000", unknown[0].number);
    // The second entry is 13800138000 with the later of its two times, kNow + 3 and not kNow + 1.
    EXPECT_EQ(kNow + 3, unknown[1].lastCallTime);
    EXPECT_EQ(3, CallCounts::numbersOutsideContacts());

    auto recognised = CallerTellStatisticsModel::recognisedCalls();
    // A caller record with a name makes a number recognised and one with a type makes it marked;
    // the record with neither appears in neither list.
    ASSERT_EQ(1u, recognised.size());
    EXPECT_EQ("Express Co", recognised[0]->name);
    auto marked = CallerTellStatisticsModel::markedCalls();
    ASSERT_EQ(1u, marked.size());
    EXPECT_EQ("fraud", marked[0]->callerType);

    auto statistics = CallerTellStatisticsModel::callerTellStatistics(CallerTellStatisticsModel::kMarked);
    // totalCount covers the numbers outside the contacts, and count those that fall under the
    // requested kind.
    EXPECT_EQ(3, statistics->totalCount());
    EXPECT_EQ(1, statistics->count());
    statistics = CallerTellStatisticsModel::callerTellStatistics(CallerTellStatisticsModel::kRecognised);
    EXPECT_EQ(3, statistics->totalCount());
    EXPECT_EQ(1, statistics->count());
}

TEST_F(CallLogDBATest, TheCallerStatisticsGroupByKnownType) {
    // Marks on four numbers outside the contacts; a contact's call and a second call of one
    // number add nothing.
    const std::vector<std::pair<std::string, std::string>> marks{
        {"13800138001", "express"}, {"13800138002", "crank"}, {"13800138003", "crank"}, {"13800138004", "x"}};
    std::vector<std::shared_ptr<CallerIDInfoModel>> records;
    for (size_t i = 0; i < marks.size(); ++i) {
        addRow(-1, marks[i].first, 0, kNow + static_cast<int32_t>(i));
        records.push_back(record(CallerIDModel::cacheKey(marks[i].first), "", 4, marks[i].second));
    }
    // The second call of 13800138002 would raise crank to 3 if calls were counted instead of
    // numbers.
    addRow(-1, "13800138002", 0, kNow + 10);
    addRow(5, "13800138005", 0, kNow + 11);
    ASSERT_TRUE(CallerDBA::addCallers(records));

    auto statistics = CallerTellStatisticsModel::callerTellStatistics(CallerTellStatisticsModel::kMarked);
    EXPECT_EQ(4, statistics->totalCount());
    EXPECT_EQ(4, statistics->count());
    // Largest count first; an unknown type counts under "".
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"crank", 2}, {"", 1}, {"express", 1}}), statistics->types());
    // All four records have an empty name, so none counts as recognised.
    EXPECT_EQ(0, CallerTellStatisticsModel::callerTellStatistics(CallerTellStatisticsModel::kRecognised)->count());
}

}  // namespace

#include "app/search/TallisEngine.h"

namespace {

TEST_F(CallLogDBATest, TheEngineWeighsContactsFromThisStore) {
    // The weight depends on how long ago the newest call was, so the rows are placed relative to
    // the clock's present time and not to kNow.
    const int32_t now = static_cast<int32_t>(platform::Clock::now());
    addRow(7, "13800138000", 0, now - 2 * 86400);
    addRow(7, "13800138000", 1, now - 86400);
    TallisEngine engine;
    // The count gives 2 and the newest call's age gives 59, so the weight is 61. The older call
    // adds to the count alone. A contact without calls weighs 0.
    EXPECT_EQ(2 + 59, engine.calcuWeightByPersonID(7));  // two calls, the newest a day ago
    EXPECT_EQ(0, engine.calcuWeightByPersonID(8));
}

}  // namespace
