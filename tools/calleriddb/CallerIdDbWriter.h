#pragma once
// Writes the offline caller-id databases ("1000.db", "1000_up.db", "1100.db") with the
// lookup's own number key and name scramble:
//   callerid_table(number INTEGER PRIMARY KEY, name BLOB, tag INTEGER[, update_type INTEGER])
//   version_table(version_row TEXT, version TEXT)
// Rows name their number in lookup form ("+86..."); a later row of the same number
// replaces an earlier one.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace calleriddb {

enum class Kind { National, Update, Tag };

struct Row {
    std::string number;  // lookup form, "+8" and at least four more digits
    std::string name;
    int32_t tag = 0;
    int32_t updateType = 0;  // update database only
};

struct Source {
    std::map<std::string, std::vector<Row>> rows;                        // by database id
    std::map<std::string, std::map<std::string, std::string>> versions;  // id -> row -> version
};

// The database kind of an identifier ("1000", "1000_up", "1100"), or nothing.
std::optional<Kind> kindOf(const std::string& identifier);

// Writes a fresh database file at `path` (an existing file is replaced). `next` is called
// until it returns false, filling one row at a time, so that large databases need not be
// held in memory. False, with the reason, when a number has no key or SQLite fails.
bool writeDatabase(const std::string& path, Kind kind, const std::function<bool(Row&)>& next,
                   const std::map<std::string, std::string>& versions, std::string* error = nullptr);
bool writeDatabase(const std::string& path, Kind kind, const std::vector<Row>& rows,
                   const std::map<std::string, std::string>& versions, std::string* error = nullptr);

// Reads a source text: tab-separated lines
//   row <TAB> id <TAB> number <TAB> tag <TAB> update type <TAB> name
//   version <TAB> id <TAB> version row <TAB> version
// with '#' comments and blank lines. Nothing, with the line, when a line is malformed.
std::optional<Source> parseSource(const std::string& text, std::string* error = nullptr);

}  // namespace calleriddb
