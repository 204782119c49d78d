#pragma once
// Writes number-data sets: a main file "number.img" and an update file
// "numberUpdate.img", data files of stored strings in the sets' record grammar:
//   "   !!!version#a#b"                 version (both files)
//   "   !!!datatime#<decimal>"          date of the data
//   "   !!!locationinfo#t1#t2#t3"       location (main file of a city set)
//   "   !!!vip_info<key>#text#id"       verified shop ("none" for an empty field)
//   "   !!!vip_info<key>#-"             update file: drops the key
//   "<number>!#A#B#C#trailer"           main file: a number record
//   "<number>!#+A#B#C#trailer"          update file: an added record
//   "<number>!#-A#B#C#trailer"          update file: hides that main record
// Also writes whole city packages (a folder with both files and, for the national
// package, an "image" folder).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace numberdata {

struct Vip {
    uint32_t key = 0;
    std::string text;  // empty: written "none"
    std::string id;
    bool deleted = false;  // update file: "<key>#-"
};

struct Number {
    enum Kind { Main, Add, Hide };
    std::string number;
    Kind kind = Main;
    std::string name, category, type, trailer;  // A, B, C and the trailer
};

// One file of a set.
struct FileSource {
    std::optional<std::string> version = "1#1";  // the text after "#"; nothing: no record
    std::optional<uint64_t> dataTime;
    std::optional<std::vector<std::string>> location;  // three texts
    std::vector<Vip> vips;
    std::vector<Number> numbers;
};

// The stored string of a number record's payload: "A#B#C#trailer".
std::string payloadOf(const Number& number);
// Every stored string of the file, as "key" and "value" split at the first "#".
std::vector<std::pair<std::string, std::string>> storedStrings(const FileSource& file);
// Writes the data file; false with the reason when the data file writer refuses it.
bool writeFile(const FileSource& file, const std::string& path, std::string* error = nullptr);

// A package source: the main and update files of one set.
struct SetSource {
    FileSource main;
    std::optional<FileSource> update;
};

// Reads a source text of tab-separated lines, '#' comments and blank lines:
//   version   <main|update> <text after "#", e.g. 1#1>
//   noversion <main|update>
//   datatime  <main|update> <decimal>
//   location  <t1> <t2> <t3>
//   vip       <main|update> <key> <text> <id>
//   vipdelete <key>
//   number    <main|add|hide> <number> <A> <B> <C> <trailer>
// Nothing, with the line, when a line is malformed.
std::optional<SetSource> parseSource(const std::string& text, std::string* error = nullptr);

// Writes "number.img" (and "numberUpdate.img" when the set has an update file) into
// the folder, and with `images` an "image" folder of small pictures named after the
// verified shops' ids. The folder is created.
bool writePackage(const SetSource& set, const std::string& folder, bool images, std::string* error = nullptr);

}  // namespace numberdata
