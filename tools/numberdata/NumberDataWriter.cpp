/*
 * Reads a tab-separated description of number data and writes it as a package folder. parseSource
 * fills a set with a main file and, once a line calls for it, an update. storedStrings flattens
 * one file into keys and values, writeFile passes these to the data file writer, and writePackage
 * does so for number.img and, if there is an update, numberUpdate.img. On request it also writes
 * one fixed picture under the id of each vip that is not deleted and has an id.
 */
#include "tools/numberdata/NumberDataWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/datafile_writer/DataFileWriter.h"

namespace numberdata {
namespace {

// Returns one field more than there are tabs, so f[0] exists even for an empty line. Empty fields
// keep their place, which the field counts in parseSource depend on.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        out.push_back(line.substr(start, tab - start));
    out.push_back(line.substr(start));  // a trailing empty field counts
    return out;
}

// A 1 x 1 grey PNG.
const unsigned char kPicture[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                  0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
                                  0x00, 0x3a, 0x7e, 0x9b, 0x55, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
                                  0x9c, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xcd, 0x72, 0xb6, 0x00,
                                  0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

// Empty parts keep their separators: a number with only the name "A" gives "A###".
std::string payloadOf(const Number& n) { return n.name + "#" + n.category + "#" + n.type + "#" + n.trailer; }

std::vector<std::pair<std::string, std::string>> storedStrings(const FileSource& file) {
    std::vector<std::pair<std::string, std::string>> out;
    // An unset version leaves no key at all, while an empty one is stored with an empty value.
    if (file.version) out.emplace_back("   !!!version", *file.version);
    if (file.dataTime) out.emplace_back("   !!!datatime", std::to_string(*file.dataTime));
    if (file.location) {
        std::string value;
        for (size_t i = 0; i < file.location->size(); ++i) value += (i ? "#" : "") + (*file.location)[i];
        out.emplace_back("   !!!locationinfo", value);
    }
    for (const auto& vip : file.vips) {
        // Key 7 with the text "Bank" and no id is stored under "   !!!vip_info7" as "Bank#none";
        // if deleted, its value is just "-".
        const std::string key = "   !!!vip_info" + std::to_string(vip.key);
        if (vip.deleted)
            out.emplace_back(key, "-");
        else
            out.emplace_back(key, (vip.text.empty() ? "none" : vip.text) + "#" + (vip.id.empty() ? "none" : vip.id));
    }
    for (const auto& n : file.numbers) {
        // The mark precedes the payload: hiding 123 with the name "A" and no other parts stores
        // "-A###" under "123!". Numbers of the main file carry no mark.
        const char* mark = n.kind == Number::Add ? "+" : n.kind == Number::Hide ? "-" : "";
        out.emplace_back(n.number + "!", mark + payloadOf(n));
    }
    return out;
}

bool writeFile(const FileSource& file, const std::string& path, std::string* error) {
    std::vector<datafile_writer::Record> records;
    for (auto& [key, value] : storedStrings(file)) records.emplace_back(key, value);
    if (records.empty()) records.emplace_back("   !!!empty", "");  // the writer needs one string
    return datafile_writer::writeFiles(records, {}, path, error);
}

// Stops at the first bad line and reports its number; nothing read so far is returned. A repeated
// version, datatime or location replaces the earlier one, while vips and numbers add up.
std::optional<SetSource> parseSource(const std::string& text, std::string* error) {
    SetSource set;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) -> std::optional<SetSource> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    // Asking for "update" creates it, and its mere existence makes writePackage write
    // numberUpdate.img.
    auto fileOf = [&](const std::string& name) -> FileSource* {
        if (name == "main") return &set.main;
        if (name == "update") {
            if (!set.update) set.update.emplace();
            return &*set.update;
        }
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline cuts at the line feed only, so a file with Windows line ends would otherwise
        // keep a carriage return in its last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto f = splitTabs(line);
        // Null when the second field names neither file. Kinds that need a file test for it and
        // otherwise fall through to the malformed case.
        FileSource* file = f.size() > 1 ? fileOf(f[1]) : nullptr;
        try {
            if (f[0] == "version" && f.size() == 3 && file) {
                file->version = f[2];
            } else if (f[0] == "noversion" && f.size() == 2 && file) {
                file->version.reset();
            } else if (f[0] == "datatime" && f.size() == 3 && file) {
                file->dataTime = std::stoull(f[2]);
            } else if (f[0] == "location" && f.size() == 4) {
                set.main.location = std::vector<std::string>{f[1], f[2], f[3]};
            } else if (f[0] == "vip" && f.size() == 5 && file) {
                file->vips.push_back(Vip{static_cast<uint32_t>(std::stoul(f[2])), f[3], f[4], false});
            } else if (f[0] == "vipdelete" && f.size() == 2) {
                // Deletions belong to the update, so the line names no file and the update is
                // created if needed.
                fileOf("update")->vips.push_back(Vip{static_cast<uint32_t>(std::stoul(f[1])), "", "", true});
            } else if (f[0] == "number" && f.size() == 7 && (f[1] == "main" || f[1] == "add" || f[1] == "hide")) {
                // "main" numbers go to the main file, "add" and "hide" to the update, which is
                // created if needed.
                Number n{f[2], f[1] == "main" ? Number::Main : f[1] == "add" ? Number::Add : Number::Hide,
                         f[3], f[4],
                         f[5], f[6]};
                (n.kind == Number::Main ? set.main : *fileOf("update")).numbers.push_back(n);
            } else {
                return fail("unknown or malformed line");
            }
        } catch (const std::exception&) {
            return fail("not a number");
        }
    }
    return set;
}

// Stops at the first failure and leaves the files already written in place.
bool writePackage(const SetSource& set, const std::string& folder, bool images, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = folder + ": " + ec.message();
        return false;
    }
    if (!writeFile(set.main, folder + "/number.img", error)) return false;
    if (set.update && !writeFile(*set.update, folder + "/numberUpdate.img", error)) return false;
    if (!images) return true;
    std::filesystem::create_directories(folder + "/image", ec);
    for (const auto* file : {&set.main, set.update ? &*set.update : nullptr}) {
        if (!file) continue;
        for (const auto& vip : file->vips) {
            // A deleted vip or one without an id has no file name to write to.
            if (vip.deleted || vip.id.empty()) continue;
            std::ofstream out(folder + "/image/" + vip.id + ".png", std::ios::binary);
            out.write(reinterpret_cast<const char*>(kPicture), sizeof(kPicture));
            // A stream that failed to open fails here too, so one check covers a missing image
            // folder and a failed write.
            if (!out) {
                if (error) *error = "cannot write a picture of " + vip.id;
                return false;
            }
        }
    }
    return true;
}

}  // namespace numberdata
