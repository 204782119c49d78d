#include "app/foundation/database/PageSalvage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <set>

#include "platform/foundation/Files.h"

namespace {

constexpr uint8_t kInteriorTable = 0x05;
constexpr uint8_t kLeafTable = 0x0D;
// A file larger than this is not read into memory for salvage.
constexpr uint64_t kMostBytes = 1ull << 31;

class SalvageFile {
public:
    explicit SalvageFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() >= 100 && std::memcmp(bytes_.data(), "SQLite format 3", 16) == 0) {
            uint32_t size = be(16, 2);
            if (size == 1) size = 65536;
            if (size >= 512 && size <= 65536 && (size & (size - 1)) == 0) pageSize_ = size;
            reserved_ = bytes_[20];
        }
        if (pageSize_ <= reserved_ + 480u) reserved_ = 0;
        usable_ = pageSize_ - reserved_;
        pageCount_ = bytes_.size() / pageSize_;
    }

    uint32_t pageCount() const { return static_cast<uint32_t>(pageCount_); }

    // The page's bytes, or null outside the file.
    const uint8_t* page(uint32_t number) const {
        if (number < 1 || number > pageCount_) return nullptr;
        return bytes_.data() + static_cast<size_t>(number - 1) * pageSize_;
    }
    // Where a page's b-tree header begins (page 1 holds the file header first).
    static size_t headerOffset(uint32_t number) { return number == 1 ? 100 : 0; }

    uint8_t pageType(uint32_t number) const {
        const uint8_t* p = page(number);
        return p ? p[headerOffset(number)] : 0;
    }

    // Pages on the free list: their rows were deleted.
    std::set<uint32_t> freePages() const {
        std::set<uint32_t> free;
        if (bytes_.size() < 100) return free;
        uint32_t trunk = be(32, 4);
        std::set<uint32_t> seen;
        while (trunk && page(trunk) && seen.insert(trunk).second) {
            free.insert(trunk);
            const uint8_t* p = page(trunk);
            const uint32_t count = read32(p + 4);
            for (uint32_t i = 0; i < count && 8 + 4 * (i + 1) <= usable_; ++i) free.insert(read32(p + 8 + 4 * i));
            trunk = read32(p);
        }
        return free;
    }

    // Every leaf page below `root`; false when a page on the way could not be read.
    bool leavesOf(uint32_t root, std::vector<uint32_t>* leaves, std::set<uint32_t>* reached) const {
        bool whole = true;
        std::vector<uint32_t> pending{root};
        std::set<uint32_t> seen;
        while (!pending.empty()) {
            const uint32_t number = pending.back();
            pending.pop_back();
            if (!seen.insert(number).second || !page(number)) {
                whole = false;
                continue;
            }
            const uint8_t* p = page(number);
            const size_t h = headerOffset(number);
            const uint8_t type = p[h];
            if (type == kLeafTable) {
                reached->insert(number);
                leaves->push_back(number);
                continue;
            }
            if (type != kInteriorTable) {
                whole = false;
                continue;
            }
            reached->insert(number);
            const uint32_t cells = read16(p + h + 3);
            pending.push_back(read32(p + h + 8));
            for (uint32_t i = 0; i < cells; ++i) {
                const size_t pointer = h + 12 + 2 * i;
                if (pointer + 2 > usable_) {
                    whole = false;
                    break;
                }
                const size_t cell = read16(p + pointer);
                if (cell + 4 > usable_) {
                    whole = false;
                    continue;
                }
                pending.push_back(read32(p + cell));
            }
        }
        return whole;
    }

    // The column count of the first readable row of a leaf, or −1.
    int columnCountOf(uint32_t leaf) const {
        std::vector<PageSalvage::Row> rows;
        rowsOf(leaf, &rows, 1);
        return rows.empty() ? -1 : static_cast<int>(rows.front().values.size());
    }

    // The rows of a leaf page that can be read whole, all of the column count of its
    // first one; at most `most` of them. Nothing from a page whose header is not one
    // SQLite writes (random bytes must not become rows).
    void rowsOf(uint32_t leaf, std::vector<PageSalvage::Row>* rows, size_t most = SIZE_MAX) const {
        const uint8_t* p = page(leaf);
        if (!p || !plausibleLeaf(p, headerOffset(leaf))) return;
        const size_t h = headerOffset(leaf);
        const uint32_t cells = read16(p + h + 3);
        size_t columns = SIZE_MAX, taken = 0;
        for (uint32_t i = 0; i < cells && taken < most; ++i) {
            PageSalvage::Row row;
            if (!readCell(p, read16(p + h + 8 + 2 * i), &row)) continue;
            if (columns == SIZE_MAX) columns = row.values.size();
            if (row.values.size() != columns) continue;
            rows->push_back(std::move(row));
            ++taken;
        }
    }

private:
    bool plausibleLeaf(const uint8_t* p, size_t h) const {
        if (p[h] != kLeafTable) return false;
        const uint32_t cells = read16(p + h + 3);
        const size_t pointersEnd = h + 8 + 2 * static_cast<size_t>(cells);
        uint32_t content = read16(p + h + 5);
        if (content == 0) content = 65536;
        const uint32_t freeblock = read16(p + h + 1);
        if (cells == 0 || pointersEnd > content || content > usable_ || p[h + 7] > 60) return false;
        if (freeblock != 0 && (freeblock < pointersEnd || freeblock + 4 > usable_)) return false;
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t cell = read16(p + h + 8 + 2 * i);
            if (cell < content || cell + 2 > usable_) return false;
        }
        return true;
    }

    uint32_t be(size_t at, int n) const {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | bytes_[at + i];
        return v;
    }
    static uint32_t read16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
    static uint32_t read32(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
    // A varint at [at, end); false when it runs past the end.
    static bool varint(const uint8_t* data, size_t end, size_t* at, uint64_t* out) {
        uint64_t v = 0;
        for (int i = 0; i < 9; ++i) {
            if (*at >= end) return false;
            const uint8_t b = data[(*at)++];
            if (i == 8) {
                *out = v << 8 | b;
                return true;
            }
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80)) {
                *out = v;
                return true;
            }
        }
        return false;
    }

    bool readCell(const uint8_t* p, size_t cell, PageSalvage::Row* row) const {
        size_t at = cell;
        uint64_t payloadSize = 0, rowid = 0;
        if (cell >= usable_ || !varint(p, usable_, &at, &payloadSize) || !varint(p, usable_, &at, &rowid)) return false;
        if (payloadSize > (1u << 30)) return false;
        // How much of the payload sits on this page; the rest follows on overflow pages.
        const uint64_t x = usable_ - 35;
        uint64_t local = payloadSize;
        if (payloadSize > x) {
            const uint64_t m = (static_cast<uint64_t>(usable_ - 12) * 32 / 255) - 23;
            const uint64_t k = m + (payloadSize - m) % (usable_ - 4);
            local = k <= x ? k : m;
        }
        if (at + local > usable_) return false;
        std::vector<uint8_t> payload(p + at, p + at + local);
        if (local < payloadSize) {
            if (at + local + 4 > usable_) return false;
            uint32_t next = read32(p + at + local);
            std::set<uint32_t> seen;
            while (payload.size() < payloadSize) {
                const uint8_t* o = page(next);
                if (!o || !seen.insert(next).second) return false;
                const size_t take = std::min<uint64_t>(usable_ - 4, payloadSize - payload.size());
                payload.insert(payload.end(), o + 4, o + 4 + take);
                next = read32(o);
            }
        }
        row->rowid = static_cast<int64_t>(rowid);
        return decodeRecord(payload, &row->values);
    }

    static bool decodeRecord(const std::vector<uint8_t>& r, std::vector<PageSalvage::Value>* values) {
        size_t at = 0;
        uint64_t headerSize = 0;
        if (!varint(r.data(), r.size(), &at, &headerSize) || headerSize > r.size() || headerSize < at) return false;
        std::vector<uint64_t> types;
        while (at < headerSize) {
            uint64_t t = 0;
            if (!varint(r.data(), headerSize, &at, &t)) return false;
            types.push_back(t);
        }
        size_t body = headerSize;
        for (uint64_t t : types) {
            size_t n = 0;
            if (t <= 4)
                n = t;
            else if (t == 5)
                n = 6;
            else if (t == 6 || t == 7)
                n = 8;
            else if (t == 10 || t == 11)
                return false;
            else if (t >= 12)
                n = static_cast<size_t>((t - 12) / 2);
            if (body + n > r.size()) return false;
            const uint8_t* d = r.data() + body;
            if (t == 0) {
                values->emplace_back(std::monostate{});
            } else if (t <= 6) {
                uint64_t v = d[0] & 0x80 ? ~0ull : 0;
                for (size_t i = 0; i < n; ++i) v = v << 8 | d[i];
                values->emplace_back(static_cast<int64_t>(v));
            } else if (t == 7) {
                uint64_t v = 0;
                for (size_t i = 0; i < 8; ++i) v = v << 8 | d[i];
                double real;
                std::memcpy(&real, &v, sizeof real);
                values->emplace_back(real);
            } else if (t == 8 || t == 9) {
                values->emplace_back(static_cast<int64_t>(t - 8));
            } else if (t % 2 == 0) {
                values->emplace_back(PageSalvage::Blob{std::vector<uint8_t>(d, d + n)});
            } else {
                values->emplace_back(std::string(reinterpret_cast<const char*>(d), n));
            }
            body += n;
        }
        return true;
    }

    std::vector<uint8_t> bytes_;
    uint32_t pageSize_ = 4096;
    uint32_t reserved_ = 0;
    uint32_t usable_ = 4096;
    uint64_t pageCount_ = 0;
};

}  // namespace

namespace {

// A row of the schema table: type, name, tbl_name, rootpage, sql.
bool isSchemaRow(const PageSalvage::Row& row) {
    if (row.values.size() != 5) return false;
    const auto* type = std::get_if<std::string>(&row.values[0]);
    if (!type || (*type != "table" && *type != "index" && *type != "view" && *type != "trigger")) return false;
    const bool rootKind =
        std::holds_alternative<int64_t>(row.values[3]) || std::holds_alternative<std::monostate>(row.values[3]);
    const bool sqlKind =
        std::holds_alternative<std::string>(row.values[4]) || std::holds_alternative<std::monostate>(row.values[4]);
    return std::holds_alternative<std::string>(row.values[1]) && std::holds_alternative<std::string>(row.values[2]) &&
           rootKind && sqlKind;
}

bool isSchemaLeaf(const std::vector<PageSalvage::Row>& rows) {
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), isSchemaRow);
}

}  // namespace

std::vector<PageSalvage::SchemaTable> PageSalvage::schemaOf(const std::string& path) {
    std::vector<SchemaTable> out;
    const auto size = platform::Files::fileSize(path);
    if (!size || *size > kMostBytes) return out;
    auto bytes = platform::Files::readFile(path);
    if (!bytes) return out;
    const SalvageFile file(std::move(*bytes));
    // The schema's own tree first; then every other leaf, for the parts of the schema
    // that tree no longer reaches.
    std::vector<uint32_t> leaves;
    std::set<uint32_t> reached;
    file.leavesOf(1, &leaves, &reached);
    const size_t underPage1 = leaves.size();
    const std::set<uint32_t> free = file.freePages();
    for (uint32_t number = 1; number <= file.pageCount(); ++number)
        if (!reached.count(number) && !free.count(number) && file.pageType(number) == kLeafTable)
            leaves.push_back(number);
    std::set<std::string> names;
    for (size_t i = 0; i < leaves.size(); ++i) {
        std::vector<Row> rows;
        file.rowsOf(leaves[i], &rows);
        if (!isSchemaLeaf(rows)) continue;
        for (const auto& row : rows) {
            const auto& type = std::get<std::string>(row.values[0]);
            const auto& name = std::get<std::string>(row.values[1]);
            const auto* root = std::get_if<int64_t>(&row.values[3]);
            const auto* sql = std::get_if<std::string>(&row.values[4]);
            if (type == "table" && root && sql && names.insert(name).second)
                out.push_back({name, *root, *sql, i < underPage1});
        }
    }
    return out;
}

namespace {

// The kinds of stored value a column of that declared type can hold, by SQLite's
// affinity rules: a TEXT column turns numbers into text, so it never holds an integer or
// a real; numeric columns may keep text that is not a number, and blobs go anywhere.
bool columnCanHold(const std::string& declared, const PageSalvage::Value& value) {
    if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<PageSalvage::Blob>(value)) return true;
    std::string type;
    for (char c : declared) type.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    const bool integer = type.find("INT") != std::string::npos;
    const bool text = !integer && (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
                                   type.find("TEXT") != std::string::npos);
    if (text) return std::holds_alternative<std::string>(value);
    return true;
}

// A row written before columns were added holds fewer values than the table has columns.
// The row id's alias is stored as NULL; a NOT NULL column always holds a value.
bool rowsFit(const std::vector<PageSalvage::Row>& rows, const PageSalvage::KnownTable& known,
             const std::set<int64_t>& rowids) {
    for (const auto& row : rows) {
        if (row.values.empty() || row.values.size() > known.declaredTypes.size() || rowids.count(row.rowid))
            return false;
        for (size_t i = 0; i < row.values.size(); ++i) {
            const bool null = std::holds_alternative<std::monostate>(row.values[i]);
            if (!columnCanHold(known.declaredTypes[i], row.values[i])) return false;
            if (static_cast<int>(i) == known.rowidAlias && !null) return false;
            if (i < known.notNull.size() && known.notNull[i] && null) return false;
        }
    }
    return true;
}

}  // namespace

std::map<std::string, PageSalvage::Table> PageSalvage::read(const std::string& path,
                                                            const std::map<std::string, KnownTable>& known) {
    std::map<std::string, Table> tables;
    const auto size = platform::Files::fileSize(path);
    if (!size || *size > kMostBytes) return tables;
    auto bytes = platform::Files::readFile(path);
    if (!bytes) return tables;
    const SalvageFile file(std::move(*bytes));

    // The schema's own pages hold no table rows.
    std::set<uint32_t> reached;
    std::vector<uint32_t> schemaLeaves;
    file.leavesOf(1, &schemaLeaves, &reached);
    std::map<std::string, std::set<int64_t>> rowids;
    for (const auto& [name, info] : known) {
        Table& table = tables[name];
        table.rootPage = info.rootPage;
        table.columnCount = static_cast<int>(info.declaredTypes.size());
        std::vector<uint32_t> leaves;
        if (info.rootPage <= 0 || info.rootPage > UINT32_MAX) {
            table.treeBroken = true;
            continue;
        }
        table.treeBroken = !file.leavesOf(static_cast<uint32_t>(info.rootPage), &leaves, &reached);
        for (uint32_t leaf : leaves) file.rowsOf(leaf, &table.rows);
        for (const auto& row : table.rows) rowids[name].insert(row.rowid);
    }

    // Leaves no root reaches: to the one broken table their rows fit. A whole tree has
    // every page of its table reached, so only a table whose tree is broken can own one.
    const std::set<uint32_t> free = file.freePages();
    for (uint32_t number = 1; number <= file.pageCount(); ++number) {
        if (reached.count(number) || free.count(number) || file.pageType(number) != kLeafTable) continue;
        std::vector<Row> rows;
        file.rowsOf(number, &rows);
        // A leaf of the schema that page 1 no longer reaches holds no table's rows.
        if (rows.empty() || isSchemaLeaf(rows)) continue;
        std::vector<const std::string*> fitting;
        for (const auto& [name, info] : known)
            if (tables[name].treeBroken && rowsFit(rows, info, rowids[name])) fitting.push_back(&name);
        // Of tables of one shape, one whose rows all stood on its root page had no leaf
        // elsewhere to lose.
        auto rootOnly = [&](const std::string* name) { return known.at(*name).rootOnly; };
        if (fitting.size() > 1 && !std::all_of(fitting.begin(), fitting.end(), rootOnly))
            fitting.erase(std::remove_if(fitting.begin(), fitting.end(), rootOnly), fitting.end());
        if (fitting.size() != 1) continue;
        const std::string* owner = fitting.front();
        for (const auto& row : rows) rowids[*owner].insert(row.rowid);
        auto& target = tables[*owner].rows;
        target.insert(target.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    return tables;
}
