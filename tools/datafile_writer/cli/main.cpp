// datafile_writer: builds an offline data file from a text file of records.
//
//   datafile_writer [--name NAME] [--no-share] [--utf8] [--columns T1,T2...] INPUT OUTPUT
//
// Each non-empty line of INPUT is "key#value", optionally followed by fields
// separated by tabs: "TYPE:TEXT" adds a typed value (TYPE 1..32), "=N" adds the
// next number-column value (0..7). Column i is written to OUTPUT.(i + 1).
#include "tools/datafile_writer/DataFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

// Parses the options, reads INPUT into records and hands them to writeFiles, which creates the
// output only after the whole input has been parsed. Returns 2 for wrong usage and 1 for
// unreadable input, a malformed line or a failed build or write.
int main(int argc, char** argv) {
    datafile_writer::Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its argument falls through to the file names, as does an unknown
        // option, so the count check below usually catches it.
        if (a == "--name" && i + 1 < argc) {
            options.name = argv[++i];
        } else if (a == "--no-share") {
            options.shareTails = false;
        } else if (a == "--utf8") {
            options.forceUtf8 = true;
        } else if (a == "--columns" && i + 1 < argc) {
            std::stringstream ss(argv[++i]);
            std::string t;
            while (std::getline(ss, t, ',')) options.columnTypes.push_back(std::atoi(t.c_str()));
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr,
                     "usage: datafile_writer [--name NAME] [--no-share] [--utf8] [--columns T1,T2] INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream in(files[0]);
    if (!in) {
        std::fprintf(stderr, "datafile_writer: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::vector<datafile_writer::Record> records;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts empty lines too, so that messages give the line's real position in INPUT.
        ++number;
        // Lines ending in CR LF keep the CR after getline; left in, it would become part of the
        // last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::stringstream fields(line);
        std::string first, field;
        std::getline(fields, first, '\t');
        // Only the text before the first tab is searched, and the first "#" splits it: "1#2#3"
        // gives key "1" and value "2#3".
        size_t sep = first.find('#');
        if (sep == std::string::npos) {
            std::fprintf(stderr, "datafile_writer: line %d has no \"#\"\n", number);
            return 1;
        }
        datafile_writer::Record r{first.substr(0, sep), first.substr(sep + 1), {}, {}};
        while (std::getline(fields, field, '\t')) {
            // Tested before the colon, so a field starting with "=" is a column value whatever
            // follows. Values are matched to columns by their order on the line.
            if (!field.empty() && field[0] == '=') {
                r.columns.push_back(std::atoi(field.c_str() + 1));
                continue;
            }
            // The first colon ends the type, so the text may hold more: "3:a:b" is type 3 with
            // text "a:b".
            size_t colon = field.find(':');
            if (colon == std::string::npos) {
                std::fprintf(stderr, "datafile_writer: line %d: field \"%s\" is neither TYPE:TEXT nor =N\n", number,
                             field.c_str());
                return 1;
            }
            r.values.push_back({field.substr(colon + 1), std::atoi(field.substr(0, colon).c_str())});
        }
        records.push_back(std::move(r));
    }
    std::string error;
    if (!datafile_writer::writeFiles(records, options, files[1], &error)) {
        std::fprintf(stderr, "datafile_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
