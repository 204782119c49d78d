#pragma once
// Reads the rows of a damaged SQLite file page by page, as SQLite's own recovery does:
// every table leaf page that can still be read gives its rows, whether or not the path
// from the table's root to it survived. Leaves reached from a table's root belong to
// that table; a leaf reached from no root (a damaged root or interior page, a cut file)
// goes to a table only when that table's tree was found broken (a whole tree reaches
// every page of its table), every row of the leaf fits it (no more values than columns,
// each value of a kind its column can hold, NULL where the column is the row id's alias,
// a value in every NOT NULL column, row ids none of its rows already has) and no other
// broken table fits them too, a table known to fit on its root page alone giving way to
// one that does not: a leaf that cannot be proved to belong to one table is left out.
// Pages on the free list are skipped, so deleted rows stay deleted.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

class PageSalvage {
public:
    struct Blob {
        std::vector<uint8_t> bytes;
        bool operator==(const Blob&) const = default;
    };
    // NULL, integer, real, text, blob.
    using Value = std::variant<std::monostate, int64_t, double, std::string, Blob>;
    struct Row {
        int64_t rowid = 0;
        std::vector<Value> values;  // in the table's column order, as stored
    };
    struct Table {
        int64_t rootPage = 0;  // 0 when unknown
        int columnCount = 0;
        std::vector<Row> rows;
        bool treeBroken = false;  // the walk from the root met a page it could not read
    };

    struct SchemaTable {
        std::string name;
        int64_t rootPage = 0;
        std::string sql;              // its CREATE TABLE statement
        bool fromSchemaTree = false;  // reached from page 1, not found on a stray leaf
    };
    // The tables the file's schema names, read from its pages (for when SQLite cannot
    // read the schema of the damaged file): the schema's tree from page 1 first, then
    // schema rows on any other leaf (page 1 or an interior page of the schema damaged,
    // the file cut before a leaf of it), each name once.
    static std::vector<SchemaTable> schemaOf(const std::string& path);

    // What the caller knows of one table: its root page (0 when unknown), each column's
    // declared type ("" for none) and NOT NULL constraint, in order, the column that is
    // the row id's alias (-1 for none), and whether its rows all stood on its root page
    // at the last sound opening (a tie-breaker only: the table may have grown since).
    struct KnownTable {
        int64_t rootPage = 0;
        std::vector<std::string> declaredTypes;
        std::vector<bool> notNull;  // empty: none
        int rowidAlias = -1;
        bool rootOnly = false;
    };
    // The rows of every table that could be read; rows of leaves that fit no table or
    // several are left out. Pass every table of the file, the internal ones (sqlite_%)
    // included, so that their pages are claimed too.
    static std::map<std::string, Table> read(const std::string& path, const std::map<std::string, KnownTable>& tables);
};
