/*
 * Reads and writes the calllog table through SQLite: it builds list and delete statements, binds
 * their values, and turns rows into CallLogDataModel records. Reads collect plain rows inside
 * DataBaseModel::executeInDatabase and build the records, with any contact or caller-identity
 * lookups, after that block; results are used right after the call, so the code relies on the
 * block having finished by then. Multi-row writes run in one transaction. Deletes and queries for
 * one contact or number share selectCalls, so they agree on which calls belong together. Numbers
 * are compared by their normalised form, except where SQL matches the stored text.
 */
#include "app/calllog/CallLogDBA.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>
#include <set>
#include <string_view>

#include "app/calllog/DialResultModel.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CallerIDModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/database/SqlParam.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Log.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "tallis/number/FormatPhoneNumber.h"
#include "tallis/number/SearchPhoneNumber.h"

namespace {

using Argument = CallLogStatement::Argument;

// Owns a prepared statement.
class Statement {
public:
    // A null connection or a failed prepare leaves st_ null, and the object then tests false.
    // Callers check that before they bind or step.
    Statement(sqlite3* db, const std::string& sql) {
        if (db && sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st_);
            st_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return st_ != nullptr; }
    sqlite3_stmt* get() const { return st_; }

    // Fills the placeholders from index 1 in vector order, so arguments must be listed in the
    // order of the question marks. SQLITE_TRANSIENT makes SQLite copy the text, which lets callers
    // pass a temporary vector that is gone before the step.
    bool bind(const std::vector<Argument>& arguments) {
        int index = 1;
        for (const auto& a : arguments) {
            const int rc = a.text ? sqlite3_bind_text(st_, index, a.text->data(), static_cast<int>(a.text->size()),
                                                      SQLITE_TRANSIENT)
                                  : sqlite3_bind_int64(st_, index, a.integer);
            if (rc != SQLITE_OK) return false;
            ++index;
        }
        return true;
    }
    // The length comes from sqlite3_column_bytes after the text call, so it counts the bytes of
    // the converted UTF-8 text. A NULL column reads as an empty string.
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(st_, column);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, column)))
                 : std::string();
    }
    int32_t integer(int column) const { return sqlite3_column_int(st_, column); }

private:
    sqlite3_stmt* st_ = nullptr;
};

// A set text makes bind use the text call and ignore the integer; integerArgument leaves text
// empty to get the integer call.
Argument textArgument(std::string text) { return Argument{std::move(text), 0}; }
Argument integerArgument(int64_t value) { return Argument{std::nullopt, value}; }

// Accepts a value only when the whole text is a decimal number that fits 64 bits. "12" gives 12
// and "-1" gives -1, while "12a", " 12", "+12" and an empty text give nothing.
std::optional<int64_t> parseInteger(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    int64_t value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Runs a statement that writes; true when it ran to completion.
bool runToCompletion(sqlite3* db, const CallLogStatement& statement) {
    // A DELETE that matches no row also ends in SQLITE_DONE, so true means the statement ran, not
    // that something was removed.
    Statement st(db, statement.text);
    return st && st.bind(statement.arguments) && sqlite3_step(st.get()) == SQLITE_DONE;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs `body` inside a transaction, committed when it answers true and rolled back
// otherwise (also when the commit fails).
template <typename Body>
bool inTransaction(sqlite3* db, Body&& body) {
    // If BEGIN fails, the body does not run. SQLite refuses a BEGIN inside an open transaction, so
    // calls to this helper cannot be nested on one connection.
    if (!db || !exec(db, "BEGIN TRANSACTION")) return false;
    if (body() && exec(db, "COMMIT")) return true;
    exec(db, "ROLLBACK");
    return false;
}

// Callers post after executeInDatabase has returned, not from inside the database block.
void postDBAChanged() { platform::NotificationCenter::defaultCenter().post(N_CALL_LOG_CHANGED); }

// One row of a list query, as stored.
struct StoredRow {
    int32_t rowID = 0;
    // -1 marks a call stored without a contact; selectCalls searches for exactly this value.
    int32_t personID = -1;
    std::string number;
    // The size of the group in a grouped query, and 1 where a row stands for a single call.
    int32_t callCount = 0;
    int32_t callTime = 0;
    int32_t callType = 0;
    int32_t duration = 0;
    bool ifVoip = false;
};

// Together with std::equal_to<>, the is_transparent tag lets the map be searched with a
// string_view, so a std::string is built only for a text not met before.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Normalises each distinct text once per call.
class KeyMemo {
public:
    // The returned reference stays usable after later insertions, because an unordered_map does
    // not move its elements when it rehashes.
    const std::string& numberKey(const std::string& number) {
        auto it = keys_.find(number);
        if (it == keys_.end()) it = keys_.emplace(number, CallLogDBA::numberKey(number)).first;
        return it->second;
    }

private:
    std::unordered_map<std::string, std::string> keys_;
};

// The records of a query selecting rowId, personID, phoneNumber, callTime, callType,
// duration and ifVoip, one record a row, with the values bound.
CallLogList plainRecords(const std::string& sql, const std::vector<Argument>& arguments) {
    // Rows are gathered first and turned into records only after the database block, so no record
    // is built while the connection is in use.
    std::vector<StoredRow> rows;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Statement st(db, sql);
            if (!st || !st.bind(arguments)) return;
            // Columns are read by position, so every query passed in must keep the select order
            // given above. The literal 1 fills callCount, which these queries do not select.
            while (sqlite3_step(st.get()) == SQLITE_ROW)
                rows.push_back(StoredRow{st.integer(0), st.integer(1), st.text(2), 1, st.integer(3), st.integer(4),
                                         st.integer(5), st.integer(6) != 0});
        },
        DataBaseModel::kForegroundDatabase);
    CallLogList result;
    for (const auto& row : rows) {
        // The last argument is false here, so no extra info is loaded; the grouped list passes
        // true.
        auto record = CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
            row.personID, row.number, row.callType, row.duration, false);
        record->callTime = row.callTime;
        record->rowID = row.rowID;
        record->ifVoip = row.ifVoip;
        result.push_back(std::move(record));
    }
    return result;
}

}  // namespace

// The key under which cached caller identities are found. It is separate from numberKey, which
// decides whether two numbers count as the same; the two must not be swapped.
std::string CallLogDBA::callerKey(const std::optional<std::string>& number) {
    return CallerIDModel::callHistoryKey(number);
}

std::string CallLogDBA::numberKey(const std::optional<std::string>& number) {
    return PhoneNumber::sharedInstance()->getNormalizedNumber(number);
}

// ---- lists ----

CallLogStatement CallLogDBA::listStatement(const Conditions& conditions, const GroupKeys& groupKeys,
                                           const Order& order) {
    // Builds the text even when the conditions are invalid and only passes the valid flag on, so a
    // caller has to check that flag before running the statement.
    CallLogStatement statement;
    const SqlClause where = DataBaseModel::getWhereCauseDeleteFlag(conditions, false);
    statement.valid = where.valid;
    for (const auto& a : where.arguments) statement.arguments.push_back(textArgument(a));
    const std::string group = DataBaseModel::getGroupByCause(groupKeys);
    const std::string orderBy = DataBaseModel::getOrderByCause(order);
    if (!group.empty()) {
        // The group's newest call gives the other columns: SQLite takes the bare columns
        // of an aggregate query from the row that max() chose.
        statement.text =
            "select rowId,personID,phoneNumber,callCount,lastCallTime as callTime,callType,duration,ifVoip From "
            "(select rowId,personID,phoneNumber, count(*) as callCount, max(callTime) as lastCallTime, callType, "
            "duration, ifVoip From calllog " +
            where.text + group + orderBy;
    } else {
        // The constant 1 as callCount gives this form the same eight columns in the same order as
        // the grouped one, so one reading loop serves both.
        statement.text =
            "select rowId,personID,phoneNumber, 1 as callCount,callTime, callType, duration, ifVoip From "
            "calllog " +
            where.text + orderBy;
    }
    return statement;
}

CallLogList CallLogDBA::calllogsByConditionGroupByCauseOrderByCause(const Conditions& conditions,
                                                                    const GroupKeys& groupKeys, const Order& order) {
    // Works in three steps: read the rows on the search connection, correct each row's person id
    // against the current contacts, then hand the corrections to a background update. Conditions
    // that cannot be built give an empty list.
    const CallLogStatement statement = listStatement(conditions, groupKeys, order);
    if (!statement.valid) return {};
    std::vector<StoredRow> rows;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Statement st(db, statement.text);
            if (!st || !st.bind(statement.arguments)) return;
            while (sqlite3_step(st.get()) == SQLITE_ROW) {
                rows.push_back(StoredRow{st.integer(0), st.integer(1), st.text(2), st.integer(3), st.integer(4),
                                         st.integer(5), st.integer(6), st.integer(7) != 0});
            }
        },
        DataBaseModel::kSearchDatabase);

    // Person ids are looked up outside the connection's queue: the lookup may wait on
    // the engine, whose work may wait on the database.
    CallLogList result;
    result.reserve(rows.size());
    std::vector<LabelDataModel> repairs;
    std::set<std::string> repaired;
    for (const auto& row : rows) {
        int32_t personID = row.personID;
        const int32_t owner = NumberPersonMappingModel::queryContactIDByNumber(row.number);
        // Takes the looked-up owner when it differs, unless neither side names a contact. Stored
        // 12 with owner 15 becomes 15, and stored 12 with owner -1 becomes -1, but stored -1 with
        // owner 0 stays -1 and causes no write.
        if (owner != personID && (personID >= 0 || owner > 0)) {
            personID = owner;
            // Several rows can carry the same number, while one UPDATE covers all rows with that
            // text, so each number is queued once.
            if (repaired.insert(row.number).second)
                repairs.push_back(LabelDataModel{row.number, platform::Value(static_cast<int64_t>(owner))});
        }
        // The record is created with the corrected person id, so the returned list is already
        // right before the table has been repaired.
        auto record = CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
            personID, row.number, row.callType, row.duration, true);
        record->rowID = row.rowID;
        record->callCount = row.callCount;
        record->callTime = row.callTime;
        record->ifVoip = row.ifVoip;
        result.push_back(std::move(record));
    }
    // The write is queued instead of awaited, so reading a list does not wait for it. The repairs
    // are moved into the job because the local vector ends with this method.
    if (!repairs.empty())
        platform::Queue::global(platform::Queue::Priority::Background)->async([repairs = std::move(repairs)] {
            updateCallLog(repairs);
        });
    return result;
}

// 0 returns an empty list without a query, a negative count drops the limit and returns the whole
// history, and 5 appends "limit 0,5" for the five newest calls.
CallLogList CallLogDBA::queryRecentlyCallLogsWithCount(int32_t count) {
    if (count == 0) return {};
    std::string sql =
        "select rowId,personID,phoneNumber,callTime,callType,duration,ifVoip From calllog order by "
        "callTime desc";
    if (count > 0) sql += " limit 0," + std::to_string(count);
    return plainRecords(sql, {});
}

// Both ends are included: a call exactly at startTime or endTime is returned. A start after the
// end matches nothing.
CallLogList CallLogDBA::querycallogsStartEndTime(int64_t startTime, int64_t endTime) {
    CallLogList result;
    const std::string sql =
        "select rowId,personID,phoneNumber,callTime,callType,duration,ifVoip From calllog where callTime >= ? and "
        "callTime <= ? order by "
        "callTime desc";
    return plainRecords(sql, {Argument{std::nullopt, startTime}, Argument{std::nullopt, endTime}});
}

// Counts, for each normalised number, the missed calls that are newer than its newest call of
// another type. Take the calls, newest first: A missed, A missed, B answered, A missed, A
// answered, A missed. A gets 2 from the first run and 1 from the next, so 3; the last missed call
// is older than the answered one and is left out, and B does not appear.
std::map<std::string, int32_t> CallLogDBA::allContinuousMissedCallCount() {
    // Each distinct stored text gets a small id while the rows are read, and is
    // normalised once afterwards: the pass over the rows then works on integers.
    std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> textIds;
    std::vector<std::string> texts;
    std::vector<std::pair<int32_t, int32_t>> rows;  // text id, call type; newest first
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // rowId breaks ties between calls with the same callTime, so the later inserted row
            // comes first and the runs do not depend on SQLite's choice.
            Statement st(db, "select phoneNumber,callType From calllog order by callTime desc, rowId desc");
            if (!st) return;
            while (sqlite3_step(st.get()) == SQLITE_ROW) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
                // The view points into memory that SQLite owns and may release at the next step,
                // so a text is copied before it is kept. A NULL number is treated as an empty
                // text.
                const std::string_view number(text ? text : "", text ? sqlite3_column_bytes(st.get(), 0) : 0);
                auto it = textIds.find(number);
                if (it == textIds.end()) {
                    // Ids are handed out as positions in texts, so the map and the vector must
                    // grow together.
                    it = textIds.emplace(std::string(number), static_cast<int32_t>(texts.size())).first;
                    texts.emplace_back(number);
                }
                rows.emplace_back(it->second, st.integer(1));
            }
        },
        DataBaseModel::kSearchDatabase);

    std::unordered_map<std::string, int32_t> keyIds;
    std::vector<std::string> keys;
    // Maps text ids to key ids. If texts 0 and 2 normalise alike and text 1 does not, this becomes
    // 0, 1, 0, and the first and third are counted as one number.
    std::vector<int32_t> keyOfText(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        auto [it, added] = keyIds.emplace(numberKey(texts[i]), static_cast<int32_t>(keys.size()));
        if (added) keys.push_back(it->first);
        keyOfText[i] = it->second;
    }

    constexpr int32_t kNoRun = -1;  // no run count; 0: the newest call was not missed
    std::vector<int32_t> runs(keys.size(), kNoRun);
    std::vector<int32_t> totals(keys.size(), 0);
    int32_t previous = -1;
    // Adds a finished run to the key's total and returns the key to kNoRun, so that a later run
    // can still count. It leaves a 0 alone, and a negative key, the state before the first row, is
    // ignored.
    auto closeRun = [&](int32_t key) {
        if (key < 0 || runs[key] <= 0) return;
        totals[key] += runs[key];
        runs[key] = kNoRun;
    };
    for (const auto& [textID, type] : rows) {
        const int32_t key = keyOfText[textID];
        // The length of the run still open on the previous row's key, or 0 when there is none.
        const int32_t current = previous >= 0 && runs[previous] > 0 ? runs[previous] : 0;
        if (type == CallLogDataModel::kMissed && key == previous && current > 0) {
            runs[key] = current + 1;
        } else {
            closeRun(previous);
            // A run starts only from kNoRun. Once a call of another type has set the key to 0,
            // older missed calls leave it at 0, which is what ends the counting for that number.
            runs[key] = type == CallLogDataModel::kMissed && runs[key] == kNoRun ? 1 : 0;
        }
        previous = key;
    }
    // No row follows to close the last run, so without this call a history whose oldest calls are
    // missed would lose them from the total.
    closeRun(previous);
    std::map<std::string, int32_t> result;
    for (size_t k = 0; k < keys.size(); ++k)
        if (totals[k] > 0) result.emplace(keys[k], totals[k]);
    return result;
}

// ---- writes ----

void CallLogDBA::updateCallLog(const std::vector<LabelDataModel>& pairs) {
    // Each pair holds a number in labelKey and the new person id in labelValue. The number must be
    // the text as stored, since the UPDATE compares it exactly. One failed row rolls back all
    // pairs, and the caller gets no result; no change notification is posted.
    if (pairs.empty()) return;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            inTransaction(db, [&] {
                Statement st(db, "UPDATE calllog SET personID = ? WHERE phoneNumber = ?");
                if (!st) return false;
                for (const auto& pair : pairs) {
                    if (!pair.labelKey) continue;
                    // The one prepared statement is reused for each pair, and SQLite rejects new
                    // bindings on a stepped statement until it has been reset.
                    sqlite3_reset(st.get());
                    if (!st.bind({integerArgument(pair.labelValue.intValue()), textArgument(*pair.labelKey)}) ||
                        sqlite3_step(st.get()) != SQLITE_DONE)
                        return false;
                }
                return true;
            });
        },
        DataBaseModel::kBackgroundDatabase);
}

// An empty list or a null entry is refused before anything is written. The rows go in as one
// transaction, so a failure on any of them stores none. No notification is posted here; that is
// left to the caller.
bool CallLogDBA::insertCallLogs(const CallLogList& records) {
    if (records.empty()) return false;
    for (const auto& record : records) {
        if (!record) return false;
        const int32_t owner = NumberPersonMappingModel::queryContactIDByNumber(record->number);
        // Corrects the person id in the caller's own record, not in a copy. The change remains in
        // the record even if the insert fails afterwards.
        if (owner != record->personID && (record->personID > 0 || owner > 0)) record->personID = owner;
    }
    bool stored = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            stored = inTransaction(db, [&] {
                Statement st(db,
                             "INSERT INTO calllog(personID,phoneNumber,callTime,callType,duration,ifVoip) "
                             "VALUES(?,?,?,?,?,?)");
                if (!st) return false;
                for (const auto& r : records) {
                    sqlite3_reset(st.get());
                    // The number is stored in the form getFormatNumber gives, so the stored text
                    // can differ from record->number. rowID and callCount are not written.
                    if (!st.bind({integerArgument(r->personID), textArgument(DataBaseModel::getFormatNumber(r->number)),
                                  integerArgument(r->callTime), integerArgument(r->callType),
                                  integerArgument(r->duration), integerArgument(r->ifVoip ? 1 : 0)}) ||
                        sqlite3_step(st.get()) != SQLITE_DONE)
                        return false;
                }
                return true;
            });
        },
        DataBaseModel::kForegroundDatabase);
    return stored;
}

// ---- deletes ----

CallLogStatement CallLogDBA::deleteStatement(const Conditions& conditions, std::string* error) {
    // Keys and operators become part of the SQL text, because SQLite can bind only values, so both
    // must be known ones. The values themselves are bound.
    CallLogStatement statement;
    statement.text = "DELETE FROM calllog ";
    // A refused statement still holds "DELETE FROM calllog " with no condition, which would empty
    // the table if run. Callers must therefore test valid first.
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        statement.valid = false;
        statement.arguments.clear();
        return statement;
    };
    // Every condition must be understood: one skipped condition would widen the delete.
    if (conditions.empty()) return refuse("no condition (deleting every call is deleteAllCalllogs)");
    // Conditions are joined with "and", so a row has to meet all of them. Two keys a and b with
    // the operator = give " where  a  =?  and  b  =?".
    std::string where;
    for (const auto& condition : conditions) {
        if (!DataBaseModel::isExistsWhereKey(condition.fieldKey))
            return refuse("unknown key \"" + condition.fieldKey + "\"");
        if (!DataBaseModel::isKnownOperator(condition.oper))
            return refuse("unknown operator \"" + condition.oper + "\"");
        if (!condition.fieldValue) return refuse("no value for \"" + condition.fieldKey + "\"");
        where += where.empty() ? " where  " : "  and  ";
        where += condition.fieldKey + "  " + condition.oper + "?";
        if (condition.fieldKey == DataBaseModel::getKWhereKeyPhoneNumber()) {
            if (condition.oper == DataBaseModel::getKWhereOperationLike()) {
                // Numbers that end with the value, matched literally.
                where += SqlParam::kLikeEscapeClause;
                statement.arguments.push_back(textArgument(SqlParam::likeEndsWith(*condition.fieldValue)));
            } else {
                // Other operators compare the phone number as text with the value as given,
                // without normalising it.
                statement.arguments.push_back(textArgument(*condition.fieldValue));
            }
        } else if (auto value = parseInteger(condition.fieldValue)) {
            // Keys other than the phone number need a whole integer: "12" is bound as 12, while
            // "12a" refuses the entire delete.
            statement.arguments.push_back(integerArgument(*value));
        } else {
            return refuse("\"" + *condition.fieldValue + "\" is not an integer for \"" + condition.fieldKey + "\"");
        }
    }
    statement.text += where + "  ";
    return statement;
}

bool CallLogDBA::deleteCalllogByRowId(int32_t rowID) {
    // Row ids of stored calls are positive here, so 0, the default of a record that was not read
    // from the table, is refused. An id that matches no row still counts as done and posts the
    // notification.
    if (rowID <= 0) return false;
    bool done = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            done = runToCompletion(db, {"DELETE FROM calllog WHERE rowId = ?", {integerArgument(rowID)}, true});
        },
        DataBaseModel::kForegroundDatabase);
    if (done) postDBAChanged();
    return done;
}

namespace {

// One transaction for the whole list: either every row goes or none.
bool deleteRowIDs(sqlite3* db, const std::vector<int32_t>& rowIDs) {
    // An empty list commits an empty transaction and returns true, so a delete that selected
    // nothing is reported as done.
    return inTransaction(db, [&] {
        Statement st(db, "DELETE FROM calllog WHERE rowId = ?");
        if (!st) return false;
        for (int32_t id : rowIDs) {
            sqlite3_reset(st.get());
            if (!st.bind({integerArgument(id)}) || sqlite3_step(st.get()) != SQLITE_DONE) return false;
        }
        return true;
    });
}

}  // namespace

bool CallLogDBA::deleteAllCalllogs(bool notify) {
    bool done = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            done = runToCompletion(db, {"DELETE FROM calllog", {}, true});
        },
        DataBaseModel::kForegroundDatabase);
    if (done && notify) postDBAChanged();
    return done;
}

// error is written only when the conditions are refused. A failure in the database also returns
// false but leaves error untouched, so a caller cannot rely on it for every false result.
bool CallLogDBA::deleteCalllogByConditionalWithoutNotification(const Conditions& conditions, std::string* error) {
    std::string why;
    const CallLogStatement statement = deleteStatement(conditions, &why);
    if (!statement.valid) {
        platform::logf(platform::LogLevel::Warning, "call log: delete refused: %s\n", why.c_str());
        if (error) *error = why;
        return false;
    }
    bool done = false;
    DataBaseModel::executeInDatabase([&](sqlite3* db) { done = runToCompletion(db, statement); },
                                     DataBaseModel::kForegroundDatabase);
    return done;
}

bool CallLogDBA::deleteCalllogByConditional(const Conditions& conditions, std::string* error) {
    // Posts only after a delete that ran; a refused or failed one returns false without a
    // notification.
    const bool done = deleteCalllogByConditionalWithoutNotification(conditions, error);
    if (done) postDBAChanged();
    return done;
}

// ---- one contact's or one number's calls ----

namespace {

// Both members describe the same rows: summary.count equals the number of row ids.
struct Selected {
    std::vector<int32_t> rowIDs;
    CallLogSelectionSummary summary;
};

// Narrows the one rule further: only the calls at one call time, only the calls stored
// without a contact.
struct Narrowing {
    // The limits add up, so a call must meet each one that is set. Callers fill this struct by
    // position, as in {callTime, false}, so the order of the first two fields matters. The two
    // pointers are borrowed and must stay valid while selectCalls runs.
    std::optional<int32_t> callTime;
    bool withoutContactOnly = false;
    // Only the calls these list conditions select.
    const CallLogDBA::Conditions* filter = nullptr;
    // When set, receives the selected rows themselves.
    std::vector<StoredRow>* rows = nullptr;
};

// The row ids the list conditions select; nothing when they cannot be built.
std::optional<std::unordered_set<int32_t>> filteredRowIDs(sqlite3* db, const CallLogDBA::Conditions& conditions) {
    // The query builder skips keys it does not know; for a delete that would widen it.
    for (const auto& condition : conditions)
        if (!DataBaseModel::isExistsWhereKey(condition.fieldKey)) return std::nullopt;
    // No value means the conditions could not be applied, and the caller must give up; an empty
    // set means they were applied and matched no call.
    const SqlClause where = DataBaseModel::getWhereCauseDeleteFlag(conditions, false);
    if (!where.valid) return std::nullopt;
    std::vector<Argument> arguments;
    for (const auto& a : where.arguments) arguments.push_back(textArgument(a));
    Statement st(db, "select rowId from calllog " + where.text);
    if (!st || !st.bind(arguments)) return std::nullopt;
    std::unordered_set<int32_t> ids;
    while (sqlite3_step(st.get()) == SQLITE_ROW) ids.insert(st.integer(0));
    return ids;
}

// The one rule: a person id above 0 selects its calls; otherwise the calls whose
// number normalises like `number`. Runs on the caller's connection.
std::optional<Selected> selectCalls(sqlite3* db, int32_t personID, const std::optional<std::string>& number,
                                    const Narrowing& narrowing = {}) {
    // Answers nothing when the selection itself is impossible, such as an unusable number, a bad
    // filter or a failed statement. A selection that matches no call is a normal result with count
    // 0.
    Selected selected;
    std::optional<std::string> key;
    std::string sql;
    std::vector<Argument> arguments;
    if (personID > 0) {
        sql =
            "select rowId, phoneNumber, callTime, personID, callType, duration, ifVoip from calllog where personID = ?";
        arguments.push_back(integerArgument(personID));
    } else {
        if (!number || number->empty()) return std::nullopt;
        key = CallLogDBA::numberKey(number);
        // Without this check, a number that normalises to nothing would match every contactless
        // call whose number does the same.
        if (key->empty()) return std::nullopt;
        // "where 1" is true for every row and lets the clauses below start with "and" in both
        // branches.
        sql = "select rowId, phoneNumber, callTime, personID, callType, duration, ifVoip from calllog where 1";
    }
    // A number's calls are those stored without a contact; a contact's are its own.
    if (narrowing.withoutContactOnly || personID <= 0) sql += " and personID = -1";
    if (narrowing.callTime) {
        sql += " and callTime = ?";
        // Added after the person id, matching the order of the placeholders in the text.
        arguments.push_back(integerArgument(*narrowing.callTime));
    }
    std::optional<std::unordered_set<int32_t>> allowed;
    if (narrowing.filter) {
        // The filter is evaluated on the same connection and kept as row ids, so it narrows the
        // selection without mixing its clauses into this query.
        allowed = filteredRowIDs(db, *narrowing.filter);
        if (!allowed) return std::nullopt;
    }
    Statement st(db, sql);
    if (!st || !st.bind(arguments)) return std::nullopt;
    KeyMemo memo;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        // Normalising happens in C++, so SQL cannot compare the keys and each contactless row is
        // tested here. The memo keeps repeated numbers from being normalised again.
        if (key && memo.numberKey(st.text(1)) != *key) continue;
        if (allowed && !allowed->count(st.integer(0))) continue;
        const int32_t time = st.integer(2);
        auto& s = selected.summary;
        // The first row sets both times, because comparing with an initial 0 would leave
        // oldestTime at 0. Times 50, 20 and 70 give newest 70 and oldest 20.
        s.newestTime = s.count == 0 ? time : std::max(s.newestTime, time);
        s.oldestTime = s.count == 0 ? time : std::min(s.oldestTime, time);
        ++s.count;
        selected.rowIDs.push_back(st.integer(0));
        if (narrowing.rows)
            narrowing.rows->push_back(StoredRow{st.integer(0), st.integer(3), st.text(1), 1, time, st.integer(4),
                                                st.integer(5), st.integer(6) != 0});
    }
    return selected;
}

// Selects and deletes within one database block and by row id, so exactly the selected rows are
// removed. An impossible selection returns false; one that matches no call returns true and still
// notifies when asked to.
bool deleteSelected(int32_t personID, const std::optional<std::string>& number, const Narrowing& narrowing,
                    bool notify) {
    bool done = false;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            auto selected = selectCalls(db, personID, number, narrowing);
            if (!selected) return;
            done = deleteRowIDs(db, selected->rowIDs);
        },
        DataBaseModel::kForegroundDatabase);
    if (done && notify) postDBAChanged();
    return done;
}

}  // namespace

std::optional<CallLogSelectionSummary> CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(
    int32_t personID, const std::optional<std::string>& number) {
    std::optional<Selected> selected;
    DataBaseModel::executeInDatabase([&](sqlite3* db) { selected = selectCalls(db, personID, number); },
                                     DataBaseModel::kForegroundDatabase);
    // An impossible selection and one without calls look the same to the caller: both give no
    // summary.
    if (!selected || selected->summary.count == 0) return std::nullopt;
    return selected->summary;
}

bool CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(int32_t personID, const std::optional<std::string>& number,
                                                      bool notify) {
    return deleteSelected(personID, number, {}, notify);
}

bool CallLogDBA::deleteCallsWithPersonIDOrPhoneNumberAtCallTime(int32_t personID,
                                                                const std::optional<std::string>& number,
                                                                int32_t callTime, bool notify) {
    return deleteSelected(personID, number, {callTime, false}, notify);
}

bool CallLogDBA::deleteCallsOfListEntry(int32_t personID, const std::optional<std::string>& number,
                                        const Conditions& filter, bool notify) {
    Narrowing narrowing;
    // Keeps only a pointer to the caller's conditions, which works because the delete is finished
    // before this method returns.
    narrowing.filter = &filter;
    return deleteSelected(personID, number, narrowing, notify);
}

bool CallLogDBA::deleteCallsOfNumberWithoutContact(const std::optional<std::string>& number, bool notify) {
    // The -1 makes selectCalls go by number instead of by contact.
    return deleteSelected(-1, number, {std::nullopt, true}, notify);
}

// Returns the calls as stored: unlike the grouped list, it neither looks up the current owner nor
// repairs person ids, and the name and label are left as empty strings.
CallLogList CallLogDBA::callsWithPersonIDOrPhoneNumber(int32_t personID, const std::optional<std::string>& number,
                                                       bool withoutContactOnly) {
    std::vector<StoredRow> rows;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Narrowing narrowing;
            narrowing.withoutContactOnly = withoutContactOnly;
            narrowing.rows = &rows;
            if (!selectCalls(db, personID, number, narrowing)) rows.clear();
        },
        DataBaseModel::kForegroundDatabase);
    // selectCalls sets no order, so the rows are sorted here, newest first. Of two calls at the
    // same time, the one with the higher row id comes first.
    std::sort(rows.begin(), rows.end(), [](const StoredRow& a, const StoredRow& b) {
        return a.callTime != b.callTime ? a.callTime > b.callTime : a.rowID > b.rowID;
    });
    CallLogList result;
    result.reserve(rows.size());
    for (auto& row : rows) {
        auto record = std::make_shared<CallLogDataModel>();
        record->rowID = row.rowID;
        record->personID = row.personID;
        record->number = std::move(row.number);
        record->phoneLabel = std::string();
        record->name = std::string();
        record->callCount = 1;
        record->callTime = row.callTime;
        record->callType = row.callType;
        record->duration = row.duration;
        record->ifVoip = row.ifVoip;
        result.push_back(std::move(record));
    }
    return result;
}

// ---- counts and searches ----

std::optional<std::vector<std::shared_ptr<DialResultModel>>> CallLogDBA::searchCalllog(const std::string& text) {
    // A text that reduces to nothing gives no value, while a search that ran without a hit gives
    // an empty list.
    const std::string reduced = DataBaseModel::getFormatNumber(text);
    if (reduced.empty()) return std::nullopt;
    // A single typed character matches only the start of a number, and longer input matches
    // anywhere: "5" finds numbers beginning with 5, "55" also those with 55 in the middle. The
    // length is taken from the text as typed, before reduction.
    const std::string pattern =
        platform::text::utf16Length(text) == 1 ? SqlParam::escapeLike(reduced) + "%" : SqlParam::likeContains(reduced);
    std::vector<std::string> numbers;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // Grouping gives one row per stored text, and max(callTime) puts the most recently
            // called number first, an order the hits keep.
            Statement st(db, std::string("select phoneNumber from calllog where personID <= 0 and phoneNumber like ?") +
                                 SqlParam::kLikeEscapeClause + " group by phoneNumber order by max(callTime) desc");
            if (!st || !st.bind({textArgument(pattern)})) return;
            while (sqlite3_step(st.get()) == SQLITE_ROW) numbers.push_back(st.text(0));
        },
        DataBaseModel::kSearchDatabase);

    const auto cached = CallerDBA::getAllCacheCallerIDs();
    const std::string typedDigits = tallis::FormatPhoneNumber::digitNumber(reduced);
    std::vector<std::shared_ptr<DialResultModel>> hits;
    std::set<std::string> seen;
    for (const auto& stored : numbers) {
        const std::string digits = tallis::FormatPhoneNumber::digitNumber(stored);
        // The table can still hold a number without a contact although it belongs to one by now,
        // so ownership is checked again and such numbers are skipped.
        if (digits.empty() || NumberPersonMappingModel::queryContactIDByNumber(digits) >= 1) continue;
        auto hit = std::make_shared<DialResultModel>();
        hit->number = FormatPhoneNumber::formatPhoneNumberByDigitNumber(stored, digits);
        // The range is computed for the formatted number, the text the hit carries, so hit->number
        // must be set first.
        hit->setHitNumberInfo(
            tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber(hit->number, typedDigits, digits));
        // Without a cache the hits are still returned, just without a caller identity.
        if (cached) {
            auto it = cached->find(callerKey(hit->number));
            if (it != cached->end()) hit->callerID = it->second;
        }
        // Different stored texts can normalise to the same number. The first one, which has the
        // newest call, is kept and the later ones are dropped.
        if (!seen.insert(numberKey(hit->number)).second) continue;
        hits.push_back(std::move(hit));
    }
    return hits;
}
