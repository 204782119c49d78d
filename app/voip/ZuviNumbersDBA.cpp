/*
 * Keeps one flag per normalised phone number in a SQLite table and reports which writes changed
 * it. Both write paths filter the number through qualifyingNumber, then hand it to a Writer, which
 * reads the stored flag and chooses between no write, an UPDATE and an INSERT. A Writer prepares
 * its statements once and resets them between numbers, so a batch reuses them inside one
 * transaction. Results leave the database block through variables captured by reference, so the
 * code relies on executeInDatabase having run the block before it returns.
 */
#include "app/voip/ZuviNumbersDBA.h"

#include <sqlite3.h>

#include <cstdio>

#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kSelectAll = "SELECT * FROM zuvi_numbers";
constexpr const char* kSelectOne = "SELECT * FROM zuvi_numbers WHERE normalize_number = ?";
// The flag is parameter 1 and the number parameter 2 here, the reverse of kInsert; store binds
// each in its own order.
constexpr const char* kUpdate = "UPDATE zuvi_numbers SET if_fennick_user = ? WHERE normalize_number = ?";
constexpr const char* kInsert = "INSERT INTO zuvi_numbers(normalize_number,if_fennick_user) VALUES(?,?)";
// Looked up by number before every write: without an index each lookup reads the whole
// table, and a batch of answers over a few thousand stored numbers grows slow.
constexpr const char* kNumberIndex =
    "CREATE INDEX IF NOT EXISTS zuvi_numbers_normalize_number ON zuvi_numbers(normalize_number)";
// The flag is the third column of "select *".
constexpr int kFlagColumn = 2;

void logFailure(const char* what, sqlite3* db) {
    platform::logf(platform::LogLevel::Warning, "product users: %s failed: %s\n", what,
                   db ? sqlite3_errmsg(db) : "no database");
}

// Owns one prepared statement and finalizes it on destruction. It cannot be copied, because two
// owners would finalize the same handle. After a failed prepare it holds null and tests false, so
// callers check it before binding or stepping.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            logFailure("preparing a statement", db);
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    bool bindText(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive this call.
        // Parameter indexes start at 1, whereas column indexes start at 0.
        return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    bool bindInt(int index, int value) { return sqlite3_bind_int(statement_, index, value) == SQLITE_OK; }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// The prepared statements of one write run.
struct Writer {
    // Members are initialised in declaration order, and db comes first, so the index exists before
    // the three statements are prepared.
    explicit Writer(sqlite3* db)
        : db(ensureIndex(db)), select(db, kSelectOne), update(db, kUpdate), insert(db, kInsert) {}

    static sqlite3* ensureIndex(sqlite3* db) {
        // A file that cannot take the index (read-only) is still written, only slower.
        sqlite3_exec(db, kNumberIndex, nullptr, nullptr, nullptr);
        return db;
    }

    // One answer; the number already qualifies.
    bool store(const std::string& number, bool isUser) {
        // A failing read counts as no row and leads to the insert.
        std::optional<bool> stored;
        if (select && select.bindText(1, number) && sqlite3_step(select.get()) == SQLITE_ROW)
            stored = sqlite3_column_int(select.get(), kFlagColumn) != 0;
        // The flag has already been copied into stored, so the read can end here, leaving the
        // statement ready for the next number.
        select.reset();
        // An equal flag costs no write and reports no change: a stored 1 with isUser true returns
        // false, while a stored 1 with isUser false goes on to the UPDATE.
        if (stored && *stored == isUser) return false;
        Statement& write = stored ? update : insert;
        if (!write) return false;
        const bool bound = stored ? write.bindInt(1, isUser ? 1 : 0) && write.bindText(2, number)
                                  : write.bindText(1, number) && write.bindInt(2, isUser ? 1 : 0);
        const bool done = bound && sqlite3_step(write.get()) == SQLITE_DONE;
        // Logged before the reset, while the connection's error message still belongs to this
        // write.
        if (!done) logFailure("a write", db);
        write.reset();
        return done;
    }

    sqlite3* db;
    Statement select;
    Statement update;
    Statement insert;
};

}  // namespace

std::unordered_map<std::string, bool> ZuviNumbersDBA::getAllZuviNumbers() {
    std::unordered_map<std::string, bool> numbers;
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            Statement all(db, kSelectAll);
            if (!all) return;
            // The loop ends at the first result that is not a row, so an error midway yields the
            // numbers read so far. A row without a number is skipped, and the text is copied into
            // the map key because SQLite's pointer is only valid until the next step.
            while (sqlite3_step(all.get()) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
                if (!text) continue;
                numbers[text] = sqlite3_column_int(all.get(), kFlagColumn) != 0;
            }
        },
        DataBaseModel::kBackgroundDatabase);
    return numbers;
}

std::optional<std::string> ZuviNumbersDBA::qualifyingNumber(const std::string& number) {
    if (number.empty()) return std::nullopt;
    std::string normal = PhoneNumber::getCNnormalNumberOf(number);
    // "+861" plus ten more characters makes the 14; a longer, shorter or differently prefixed form
    // is rejected.
    if (normal.size() != 14 || !normal.starts_with("+861")) return std::nullopt;
    return normal;
}

bool ZuviNumbersDBA::insertNumberAndIfFennickUser(const std::string& number, bool isUser) {
    const auto normal = qualifyingNumber(number);
    if (!normal) return false;
    bool changed = false;
    DataBaseModel::executeInDatabase([&](sqlite3* db) { changed = Writer(db).store(*normal, isUser); },
                                     DataBaseModel::kBackgroundDatabase);
    return changed;
}

std::vector<bool> ZuviNumbersDBA::insertNumbersAndIfFennickUsers(const std::vector<Answer>& answers) {
    // Stays index-aligned with answers: an entry that does not qualify keeps its false. A number
    // given twice is handled in order, the second seeing the first's row, so true then false on an
    // empty table reports two changes, and true twice reports only the first.
    std::vector<bool> changed(answers.size(), false);
    std::vector<std::optional<std::string>> normals;
    normals.reserve(answers.size());
    // Normalising happens before the database block, so the transaction covers database work only.
    for (const auto& answer : answers) normals.push_back(qualifyingNumber(answer.number));
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            // If BEGIN fails the answers are still written, just without a transaction of this
            // function's own, and the COMMIT below is skipped.
            const bool inTransaction = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            {
                // The inner scope finalizes the writer's statements before COMMIT runs.
                Writer writer(db);
                for (size_t i = 0; i < answers.size(); ++i)
                    if (normals[i]) changed[i] = writer.store(*normals[i], answers[i].isUser);
            }
            if (inTransaction && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                logFailure("committing answers", db);
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                // The rollback undid the whole batch, so no answer may be reported as a change;
                // callers would otherwise act on rows that are not in the table.
                changed.assign(answers.size(), false);
            }
        },
        DataBaseModel::kBackgroundDatabase);
    return changed;
}
