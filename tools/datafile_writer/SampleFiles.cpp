/*
 * Produces records and hand-made node streams, turns them into data files in memory and saves
 * these to a folder. Record lists go through build, which works out the node stream itself. The
 * layouts go through assembleFile, which takes nodes as given, so jump targets and skips must be
 * computed here as stream positions. writeSeedCorpus drives both paths; files saved before a
 * failure stay in the folder.
 */
#include "tools/datafile_writer/SampleFiles.h"

#include <fstream>

namespace datafile_writer::samples {

std::vector<Record> numberRecords() {
    std::vector<Record> r;
    // Texts repeat every 4 records and types every 3, giving 12 distinct typed values, each shared
    // by five records: i = 5 makes "1385", "北京" and "t1" of type 3.
    for (int i = 0; i < 60; ++i)
        r.push_back(
            {std::to_string(1380 + i), i % 2 ? "北京" : "上海", {{"t" + std::to_string(i % 4), 1 + i % 3}}, {}});
    // Added last, yet it becomes entry 0, because "#" sorts before "8". It is the one record
    // without typed values.
    r.push_back({"13", "x", {}, {}});
    return r;
}

FileSpec layoutWithNodes(std::vector<StreamNode> nodes) {
    FileSpec fileLayout;
    fileLayout.primary.charmap = {'#', '1'};
    fileLayout.primary.nodes = std::move(nodes);
    return fileLayout;
}

// The sibling fields keep their defaults, so a node followed by a sibling needs record and skip
// set by the caller.
StreamNode symbolNode(uint8_t symbol, bool terminal, bool leaf) {
    StreamNode n;
    n.symbol = symbol;
    n.terminal = terminal;
    n.leaf = leaf;
    return n;
}

StreamNode jumpNode(uint32_t target, uint32_t run) {
    StreamNode n;
    n.jump = true;
    n.target = target;
    n.run = run;
    return n;
}

std::vector<FileSpec> hostileLayouts() {
    std::vector<FileSpec> files;
    // A tail jump to itself.
    files.push_back(layoutWithNodes({symbolNode(0, false, false), symbolNode(1, false, false), jumpNode(2, 0)}));
    // More than 16 nested runs.
    std::vector<StreamNode> nested{symbolNode(0, false, false)};
    // The jump at position i targets the jump at i + 1, with run lengths falling from 29 to 10, so
    // each run opens inside the one before.
    for (uint32_t i = 1; i <= 20; ++i) nested.push_back(jumpNode(i + 1, 30 - i));
    nested.push_back(symbolNode(1, true, true));
    files.push_back(layoutWithNodes(nested));
    return files;
}

FileSpec deepBinaryTree(uint32_t levels) {
    // Level i (i < levels) is the list "1", "#" at stream positions 1 + 4i: each node's
    // children are a tail jump to level i + 1. The last level holds two leaves.
    std::vector<StreamNode> nodes{symbolNode(0, false, false)};
    for (uint32_t i = 0; i < levels; ++i) {
        // Both jumps of a level share this target, which doubles the strings but not the nodes:
        // levels = 1 gives 7 nodes and 4 strings.
        const uint32_t next = 1 + 4 * (i + 1);
        StreamNode one = symbolNode(1, false, false);
        one.record = true;
        // Steps over the jump node in between to reach "#".
        one.skip = 2;
        nodes.push_back(one);
        nodes.push_back(jumpNode(next, 0));
        nodes.push_back(symbolNode(0, false, false));
        nodes.push_back(jumpNode(next, 0));
    }
    StreamNode last = symbolNode(1, true, true);
    last.record = true;
    last.skip = 1;
    nodes.push_back(last);
    nodes.push_back(symbolNode(0, true, true));
    return layoutWithNodes(nodes);
}

bool writeSeedCorpus(const std::string& dir, std::string* error) {
    auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f && error) *error = "cannot write " + path;
        return bool(f);
    };
    auto sample = build(numberRecords(), {}, error);
    Options utf8;
    utf8.forceUtf8 = true;
    auto utf8Sample = build(numberRecords(), utf8, error);
    Options plain;
    plain.shareTails = false;
    auto unshared = build({{"138", "a"}, {"1380", "b"}, {"13800", "c"}, {"2", "d"}}, plain, error);
    // Nothing is written unless all three builds succeeded.
    if (!sample || !utf8Sample || !unshared) return false;
    if (!save("typed_numbers.img", sample->file) || !save("utf8_numbers.img", utf8Sample->file) ||
        !save("unshared.img", unshared->file))
        return false;
    int i = 0;
    for (const auto& layout : hostileLayouts()) {
        auto bytes = assembleFile(layout, error);
        if (!bytes || !save("hostile_" + std::to_string(i++) + ".img", *bytes)) return false;
    }
    auto deep = assembleFile(deepBinaryTree(40), error);
    if (!deep || !save("deep_tree.img", *deep)) return false;
    std::vector<uint8_t> truncated(sample->file.begin(), sample->file.end() - 9);
    return save("truncated.img", truncated);
}

}  // namespace datafile_writer::samples
