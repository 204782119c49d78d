// Writer of offline data files, the files the vellum library reads.
//
// A data file stores strings "key#value" (the key holds no "#") in a counting
// prefix automaton. Every stored string gets an entry number: its rank in the
// byte-wise (code point) order of all stored strings. A string may carry typed
// values (text with a type 1..32, kept in a value dictionary with per-entry
// value lists) and, per number column, a 3-bit number (kept in a companion file).
//
// High level:
//   std::vector<datafile_writer::Record> records = {{"1380013", "北京;移动"}, ...};
//   std::string error;
//   auto out = datafile_writer::build(records, {}, &error);
//   if (!out) ...;   // error says why
//   // out->file is the data file; out->columns[i] the companion file of column i;
//   // out->entries[n] the stored string of entry number n.
//   datafile_writer::writeFiles(records, {}, "numberAttr.img", &error);
//
// Low level (hand-made node streams, for example with jumps): fill a FileSpec and
// call assembleFile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace datafile_writer {

struct TypedValue {
    std::string text;  // UTF-8
    int type = 1;      // 1..32
};

struct Record {
    Record() = default;
    Record(std::string k, std::string v, std::vector<TypedValue> typed = {}, std::vector<int> cols = {})
        : key(std::move(k)), value(std::move(v)), values(std::move(typed)), columns(std::move(cols)) {}
    std::string key;    // UTF-8, without "#"
    std::string value;  // UTF-8, stored after "#"
    std::vector<TypedValue> values;
    std::vector<int> columns;  // one 3-bit value (0..7) per number column
};

struct Options {
    std::string name;              // key-set name, at most 80 bytes
    bool shareTails = true;        // replace repeated child chains by tail jumps
    bool forceUtf8 = false;        // store UTF-8 bytes even with few characters
    std::vector<int> columnTypes;  // one type (1..32) per number column
};

struct Output {
    std::vector<uint8_t> file;
    std::vector<std::vector<uint8_t>> columns;
    std::vector<std::string> entries;  // stored strings by entry number
};

// Builds the data file. Records with the same key and value are merged (their
// typed values joined, the first one's columns kept). Nothing, with the reason in
// *error, for invalid input: an empty record list, a "#" in a key, invalid UTF-8,
// a stored string over 255 bytes or 255 symbols, a type outside 1..32, a column
// value outside 0..7, or a file too large for the format's field widths.
std::optional<Output> build(const std::vector<Record>& records, const Options& options = {},
                            std::string* error = nullptr);

// build, then writes the data file to path and column i to path + "." + (i + 1).
// False, with the reason in *error, when the input is refused or a file cannot be written.
bool writeFiles(const std::vector<Record>& records, const Options& options, const std::string& path,
                std::string* error = nullptr);

// The earlier forms with an out-parameter and a required error text: kept until every
// caller has moved to the forms above.
inline bool build(const std::vector<Record>& records, const Options& options, Output& out, std::string& error) {
    auto built = build(records, options, &error);
    if (built) out = std::move(*built);
    return built.has_value();
}
inline bool writeFiles(const std::vector<Record>& records, const Options& options, const std::string& path,
                       std::string& error) {
    return writeFiles(records, options, path, &error);
}

// One node of an automaton's node stream, in stream order.
struct StreamNode {
    bool jump = false;    // a jump node: target and run are used
    uint32_t target = 0;  // jump: stream position of the run's first node
    uint32_t run = 0;     // jump: run length, 0 for a tail jump
    uint8_t symbol = 0;
    bool terminal = false;  // a stored string ends here
    bool leaf = false;      // no children
    bool record = false;    // has a sibling record (skip and count)
    uint32_t skip = 0;      // stream distance to the next sibling, 0 for none
    uint32_t count = 0;     // stored strings in the subtree, jumps expanded
};

struct AutomatonSpec {
    // Fewer than 256 entries: symbol s stands for charmap[s] (ascending, distinct).
    // Empty: UTF-8 mode, symbols are bytes.
    std::vector<uint16_t> charmap;
    std::vector<StreamNode> nodes;  // node 0 is the root
};

struct KeySetEntry {
    std::string kind;  // 3 letters, "fwn" for a number column
    int type = 1;
};

struct FileSpec {
    std::vector<KeySetEntry> keySet;
    std::string name;
    AutomatonSpec primary;
    bool hasDictionary = false;
    AutomatonSpec dictionary;
    std::vector<std::vector<uint32_t>> valueLists;  // per entry: dictionary entry numbers
};

// Lays out a data file from hand-made node streams; nothing, with the reason in
// *error, for a layout the format cannot hold.
std::optional<std::vector<uint8_t>> assembleFile(const FileSpec& fileLayout, std::string* error = nullptr);
// Kept until every caller has moved to the form above.
inline bool assembleFile(const FileSpec& fileLayout, std::vector<uint8_t>& out, std::string& error) {
    auto file = assembleFile(fileLayout, &error);
    if (file) out = std::move(*file);
    return file.has_value();
}

}  // namespace datafile_writer
