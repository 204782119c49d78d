// Sample data files for the vellum library's tests and its fuzz seed corpus: a
// number file with typed values, and hand-made node streams that a reader must
// refuse (a jump to itself, runs nested deeper than the format allows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile_writer/DataFileWriter.h"

namespace datafile_writer::samples {

// Sixty numbers "1380".."1439" alternating two cities with typed values, and "13".
std::vector<Record> numberRecords();

// A layout over the charmap {'#', '1'} with the given primary node stream.
FileSpec layoutWithNodes(std::vector<StreamNode> nodes);
StreamNode symbolNode(uint8_t symbol, bool terminal, bool leaf);
StreamNode jumpNode(uint32_t target, uint32_t run);

// Layouts whose node streams a reader must refuse at query time.
std::vector<FileSpec> hostileLayouts();

// A valid-looking layout of 4 × levels + 3 nodes that describes a full binary tree of
// that depth over "1" and "#" (2^levels strings): queries must give up quickly.
FileSpec deepBinaryTree(uint32_t levels);

// Writes the seed corpus of the vellum fuzz entry point into `dir` (which must exist):
// the sample file in its forms, the hostile layouts and a truncated file. False, with
// the reason in *error, when a file cannot be built or written.
bool writeSeedCorpus(const std::string& dir, std::string* error = nullptr);

}  // namespace datafile_writer::samples
