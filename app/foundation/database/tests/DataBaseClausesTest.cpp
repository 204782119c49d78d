/*
 * Checks the SQL text and arguments that DataBaseModel builds from conditions, groupings and
 * orders, then runs them on an in-memory call log. The first tests compare exact strings, spaces
 * included, because the pieces are joined directly onto other SQL. ClauseQueryTest stores numbers
 * holding quotes, wildcards and backslashes, so that a value read as SQL or as a pattern would
 * change the rows returned. Text and arguments of a clause belong together: the text is prepared
 * first, then clause.bind supplies the values for its placeholders.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/database/SqlParam.h"

namespace {

using Conditions = std::vector<WhereDataModel>;

// Conditions and deleteFlag go in; text and arguments must come out. The name only identifies a
// failing case.
struct WhereCase {
    const char* name;
    Conditions conditions;
    bool deleteFlag;
    std::string text;
    std::vector<std::string> arguments;
};

// A plain number for a numeric column goes into the text as it stands, while anything else there
// becomes ? and moves to the arguments: 1 gives =1, but "1 or 1=1" is bound whole. For
// phoneNumber, = reduces and quotes the value, whereas like keeps its spaces and hyphens and binds
// it between % signs. With deleteFlag set, phoneNumber gets a ? but no argument. A skipped
// condition leaves no stray "and" behind.
TEST(DataBaseClausesTest, WhereClauseTexts) {
    const std::vector<WhereCase> cases = {
        {"two conditions",
         {{"callType", "=", "1"}, {"PersonID", ">", "5"}},
         false,
         " where  callType  =1  and  PersonID  >5  ",
         {}},
        {"number reduced",
         {{"phoneNumber", "=", "+86 138-0013 8000"}},
         false,
         " where  phoneNumber  ='+8613800138000'  ",
         {}},
        {"like unchanged",
         {{"phoneNumber", "like", "138-0013 8000"}},
         false,
         " where  phoneNumber  like ? escape '\\'   ",
         {"%138-0013 8000%"}},
        {"placeholder", {{"phoneNumber", "=", "anything"}}, true, " where  phoneNumber  =?  ", {}},
        {"same day",
         {{"(callTime/86400)", "=", "19675"}, {"rowId", "<=", "-3"}},
         false,
         " where  (callTime/86400)  =19675  and  rowId  <=-3  ",
         {}},
        {"other keys skipped",
         {{"duration", "=", "3"}, {"callTime", ">=", "1.5"}},
         false,
         " where  callTime  >=1.5  ",
         {}},
        {"only other keys", {{"duration", "=", "3"}}, false, "", {}},
        {"empty", {}, false, "", {}},
        {"no value", {{"callType", "=", std::nullopt}}, false, " where  callType    ", {}},
        {"text value bound", {{"callType", "=", "1 or 1=1"}}, false, " where  callType  =?  ", {"1 or 1=1"}},
    };
    for (const auto& c : cases) {
        SqlClause clause = DataBaseModel::getWhereCauseDeleteFlag(c.conditions, c.deleteFlag);
        // A clause stays valid even when every condition was skipped and its text is empty, unlike
        // the unknown operator in the next test.
        EXPECT_TRUE(clause.valid) << c.name;
        EXPECT_EQ(clause.text, c.text) << c.name;
        EXPECT_EQ(clause.arguments, c.arguments) << c.name;
    }
}

// One unknown operator turns the whole clause into "where 0", which is true for no row, although
// the first condition is sound. Dropping only the bad condition would widen the match, which in a
// delete would remove rows nobody asked for.
TEST(DataBaseClausesTest, OperatorOutsideTheVocabularyMatchesNothing) {
    for (bool deleteFlag : {false, true}) {
        SqlClause clause = DataBaseModel::getWhereCauseDeleteFlag(
            {{"callType", "=", "1"}, {"PersonID", "= 1 or 1 =", "5"}}, deleteFlag);
        EXPECT_FALSE(clause.valid);
        EXPECT_EQ(" where  0  ", clause.text);
        EXPECT_TRUE(clause.arguments.empty());
    }
}

TEST(DataBaseClausesTest, GroupAndOrderClauses) {
    // The closing bracket belongs to the result: it ends a subquery that the surrounding SQL
    // opened. When no known column is left, the bracket goes as well as the grouping.
    EXPECT_EQ("group by personID,phoneNumber)  ", DataBaseModel::getGroupByCause({"personID", "phoneNumber"}));
    EXPECT_EQ("group by personID)  ", DataBaseModel::getGroupByCause({"duration", "personID"}));
    EXPECT_EQ("", DataBaseModel::getGroupByCause({"duration"}));
    EXPECT_EQ("", DataBaseModel::getGroupByCause({}));

    EXPECT_EQ("order by callTime desc limit 0,100", DataBaseModel::getOrderByCause({{"callTime", "desc"}}));
    EXPECT_EQ("order by callTime desc,CallCount asc limit 0,100",
              DataBaseModel::getOrderByCause({{"callTime", "desc"}, {"CallCount", "asc"}}));
    // Unknown columns and anything but a direction are left out.
    EXPECT_EQ("order by CallCount asc limit 0,100",
              DataBaseModel::getOrderByCause({{"callTime", "desc; DROP TABLE calllog"}, {"CallCount", "asc"}}));
    // A null direction drops its column just as an unknown column is dropped, and with no column
    // left the limit disappears too.
    EXPECT_EQ("", DataBaseModel::getOrderByCause({{"duration", "asc"}, {"callTime", platform::Value()}}));
    EXPECT_EQ("", DataBaseModel::getOrderByCause({}));
    EXPECT_TRUE(DataBaseModel::isExistsOrderByKey("CallCount"));
    // A column accepted for grouping is not thereby accepted for sorting.
    EXPECT_FALSE(DataBaseModel::isExistsOrderByKey("personID"));
}

TEST(DataBaseClausesTest, KeyTypesNumberReductionAndQuoting) {
    EXPECT_FALSE(DataBaseModel::getKWhereKeyType("phoneNumber"));
    EXPECT_FALSE(DataBaseModel::getKWhereKeyType("personName"));
    EXPECT_FALSE(DataBaseModel::getKWhereKeyType("phoneLabel"));
    EXPECT_TRUE(DataBaseModel::getKWhereKeyType("callTime"));

    const std::vector<std::pair<std::optional<std::string>, std::string>> numbers = {
        {"+", "+"},
        {"(010) 6552-9988", "01065529988"},
        {"+86 10086 abc", "+8610086abc"},
        {"１３８ ０", ""},  // full-width digits are not ASCII
        {std::nullopt, ""},
        {"", ""},
    };
    for (const auto& [in, out] : numbers) EXPECT_EQ(DataBaseModel::getFormatNumber(in), out) << in.value_or("nil");

    EXPECT_EQ("O''Brien", SqlParam::safeSqlParam("O'Brien"));
    EXPECT_EQ("", SqlParam::safeSqlParam(std::nullopt));
    // Without the C++ escapes, the text 50%_a\b becomes %50\%\_a\\b%: the three special characters
    // each gain a backslash, and the outer % signs do not.
    EXPECT_EQ("%50\\%\\_a\\\\b%", SqlParam::likeContains("50%_a\\b"));
    EXPECT_EQ("%\\_1", SqlParam::likeEndsWith("_1"));
}

// The clauses on a real table: user text matches literally and cannot change the statement.
class ClauseQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The in-memory database lives as long as this connection, so each test starts with an
        // empty one and TearDown discards it by closing.
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // Runs only the first statement of this script: the text is cut at its first semicolon,
        // and the + 1 keeps that semicolon.
        ASSERT_EQ(
            sqlite3_exec(db,
                         DataBaseModel::sqlScripts()[1].substr(0, DataBaseModel::sqlScripts()[1].find(';') + 1).c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, DataBaseModel::sqlScripts()[9].c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        const char* numbers[] = {"100%", "1000", "1_0", "120", "say \"hi\"", "O'Brien", "+8613800138000", "x\\y"};
        int row = 1;
        for (const char* n : numbers) {
            sqlite3_stmt* st = nullptr;
            // There is no column list, so the seven values must match the table's columns in
            // number and order. If the scripts gain a column, the prepare fails and the step below
            // no longer returns SQLITE_DONE.
            sqlite3_prepare_v2(db, "INSERT INTO calllog VALUES (?, 1, ?, 1, 0, ?, 0)", -1, &st, nullptr);
            sqlite3_bind_int(st, 1, row);
            sqlite3_bind_text(st, 2, n, -1, SQLITE_TRANSIENT);
            // Puts the calls one day apart, from 1700086400 for row 1 to 1700691200 for row 8,
            // which still fits a 32-bit int.
            sqlite3_bind_int(st, 3, 1700000000 + row * 86400);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
            ++row;
        }
    }
    void TearDown() override { sqlite3_close(db); }

    std::vector<std::string> numbersWhere(const Conditions& conditions) {
        SqlClause clause = DataBaseModel::getWhereCauseDeleteFlag(conditions, false);
        // Row ids follow the order of insertion, so the expected lists below keep the order of the
        // numbers array.
        std::string sql = "SELECT phoneNumber FROM calllog" + clause.text + " ORDER BY rowId";
        sqlite3_stmt* st = nullptr;
        std::vector<std::string> out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return out;
        }
        // The bind call returns the next free parameter index. SQLite counts parameters from 1, so
        // a clause without arguments returns 1.
        EXPECT_EQ(clause.bind(st), static_cast<int>(clause.arguments.size()) + 1);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    int rows() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM calllog", -1, &st, nullptr);
        sqlite3_step(st);
        int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    sqlite3* db = nullptr;
};

TEST_F(ClauseQueryTest, ValuesMatchLiterally) {
    using V = std::vector<std::string>;
    // The pattern is %0\%%. Without the escape, the % would be a wildcard and each number
    // containing a 0 would match, such as 1000 and 120.
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "0%"}}), V{"100%"});
    // An unescaped _ stands for any one character and would match all eight rows.
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "_"}}), V{"1_0"});
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "00"}}), (V{"100%", "1000", "+8613800138000"}));
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "\"hi\""}}), V{"say \"hi\""});
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "'B"}}), V{"O'Brien"});
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "\\"}}), V{"x\\y"});
    EXPECT_EQ(numbersWhere({{"phoneNumber", "like", "\" or 1=1 or \""}}), V{});
    EXPECT_EQ(numbersWhere({{"phoneNumber", "=", "+86 138-0013-8000"}}), V{"+8613800138000"});
    EXPECT_EQ(numbersWhere({{"phoneNumber", "=", "' or '1'='1"}}), V{});
    // Not a plain number, so it is bound whole as one value that equals no PersonID; the row count
    // at the end shows that nothing was deleted.
    EXPECT_EQ(numbersWhere({{"PersonID", "=", "1; DELETE FROM calllog"}}), V{});
    EXPECT_EQ(numbersWhere({{"rowId", "<=", "2"}, {"callType", "=", "1"}}), (V{"100%", "1000"}));
    EXPECT_EQ(8, rows());
}

TEST_F(ClauseQueryTest, GroupedQueryOfTheCallHistory) {
    SqlClause where = DataBaseModel::getWhereCauseDeleteFlag({{"callType", "=", "1"}}, false);
    // The bracket from getGroupByCause closes the first "From (", so the condition filters calls
    // before they are counted, while the order and limit apply to the finished groups.
    std::string sql =
        "select * From (select rowId,personID,phoneNumber, count(*) as callCount, callTime, callType, duration, "
        "ifVoip From (select * from calllog order by callTime asc) " +
        where.text + DataBaseModel::getGroupByCause({"personID"}) +
        DataBaseModel::getOrderByCause({{"callTime", "desc"}});
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(8, sqlite3_column_int(st, 3));  // one person, eight calls
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
}

}  // namespace
