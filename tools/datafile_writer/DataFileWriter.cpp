/*
 * Builds a compact binary data file from key/value records, plus one packed side array per column.
 * build checks the records, joins each key and value with "#", merges duplicates, sorts them and
 * turns them into a prefix tree whose node stream encodeAutomaton packs into bit fields. Typed
 * values go into a second automaton, and encodeValueLists links entries to it by rank. The sorted
 * entry order ties everything together: value lists and column values are both written in that
 * order. assembleFile takes a ready layout instead of records, and both routes end in
 * assembleInto.
 */
#include "tools/datafile_writer/DataFileWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>

#include "platform/base/Utf.h"

namespace datafile_writer {
namespace {

// Upper limit for the width of the bit fields; encoders fail with an error instead of writing a
// wider one.
const int kMaxWidth = 25;
const int kParamWords = 1555;

// Smallest width of at least 1 whose range holds the value: 0 gives 1, 255 gives 8, 256 gives 9.
// The test against 64 comes first because shifting a 64-bit value by 64 is undefined.
int bitsFor(uint64_t largest) {
    int b = 1;
    while (b < 64 && (uint64_t(1) << b) <= largest) ++b;
    return b;
}

// Appends fields least significant bit first, filling each byte from its low bit upwards. Putting
// 5 in 3 bits and then 1 in 3 bits gives the byte 13 (5 + 8). Bits of a value above the given
// width are dropped silently, so callers must size fields beforehand.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint64_t pos = 0;
    void put(uint64_t value, int width) {
        for (int i = 0; i < width; ++i, ++pos) {
            if (pos / 8 >= bytes.size()) bytes.push_back(0);
            if ((value >> i) & 1) bytes[pos / 8] |= uint8_t(1u << (pos % 8));
        }
    }
};

// Words are little-endian whatever the host, because the bytes are split off by shifting.
void putWord(std::vector<uint8_t>& out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
}

// Overwrites a word already in the buffer, for header slots whose value is known only once later
// sections are placed. The four bytes at that position must exist.
void setWord(std::vector<uint8_t>& out, size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(w >> (8 * i));
}

// Code points of well-formed UTF-8; false for anything else (surrogates included).
bool decodeUtf8(const std::string& s, std::vector<uint32_t>& cps) {
    cps.clear();
    bool ok = true;
    // The loop has no step of its own and relies on the decoder to advance i. On failure cps keeps
    // what was decoded so far, so its content counts only when true is returned.
    for (size_t i = 0; i < s.size() && ok;) cps.push_back(platform::text::decodeUtf8(s, i, &ok));
    return ok;
}

// Classes 0 to 2 have no sibling record and 3 to 5 do; within each group the order is inner
// non-terminal, terminal leaf, inner terminal. A leaf that ends no string is invalid and gives -1.
// Jump entries must be filtered out before calling this.
int classOf(const StreamNode& n) {
    if (n.leaf && !n.terminal) return -1;
    if (!n.record) return !n.terminal ? 0 : n.leaf ? 1 : 2;
    return !n.terminal ? 3 : n.leaf ? 4 : 5;
}

// Lays out one automaton section: parameters, run-length boundaries, character map, node arrays.
bool encodeAutomaton(const AutomatonSpec& a, std::vector<uint8_t>& out, std::string& error) {
    // The comma operator stores the message and then yields false, a pattern used for failures
    // throughout.
    if (a.nodes.empty()) return error = "an automaton needs a root", false;
    if (a.charmap.size() > 255) return error = "a character map holds at most 255 characters", false;
    for (size_t i = 1; i < a.charmap.size(); ++i)
        if (a.charmap[i] <= a.charmap[i - 1]) return error = "character map not ascending", false;
    // Labels: per class, one per symbol (classes 0-2) or per (symbol, skip, count) (3-5).
    using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
    std::map<Key, uint32_t> labels[6];
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> jumps;  // (run, target) -> index
    uint64_t maxSkip = 0, maxCount = 0, maxTarget = 0;
    for (const StreamNode& n : a.nodes) {
        // Jumps are collected apart from the labels: they carry no symbol, and their final numbers
        // depend on how many node labels there are.
        if (n.jump) {
            if (n.target >= a.nodes.size()) return error = "jump target outside the node stream", false;
            jumps.emplace(std::make_pair(n.run, n.target), 0);
            maxTarget = std::max<uint64_t>(maxTarget, n.target);
            continue;
        }
        int cls = classOf(n);
        if (cls < 0) return error = "a leaf must be terminal", false;
        if (!a.charmap.empty() && n.symbol >= a.charmap.size())
            return error = "symbol outside the character map", false;
        // Skip and count are zeroed for classes without a record, so such nodes share one label
        // per symbol.
        Key k = cls >= 3 ? Key{n.symbol, n.skip, n.count} : Key{n.symbol, 0, 0};
        labels[cls].emplace(k, 0);
        if (cls >= 3) {
            maxSkip = std::max<uint64_t>(maxSkip, n.skip);
            maxCount = std::max<uint64_t>(maxCount, n.count);
        }
    }
    // Slots that are not assigned below stay zero in the output.
    uint32_t p[kParamWords] = {0};
    uint32_t start = 0;
    for (int cls = 0; cls < 6; ++cls) {
        // Slots 12 to 16 hold the first label of classes 1 to 5; class 0 starts at 0 and needs no
        // slot.
        if (cls) p[12 + cls - 1] = start;
        uint32_t r = 0;
        // Six tables of 256 words fill slots 18 to 1553, which leaves slot 1554 for the longest
        // run.
        uint32_t* table = p + 18 + 256 * cls;
        std::vector<uint32_t> perSymbol(256, 0);
        // Labels are numbered class by class, and within a class in key order, so the labels of
        // one symbol are contiguous. The loop binds by reference in order to replace the
        // placeholder 0 in the map.
        for (auto& [k, label] : labels[cls]) {
            label = start + r++;
            ++perSymbol[std::get<0>(k)];
        }
        uint32_t sum = 0;
        // Running totals: the labels of symbol s in this class run from start + table[s - 1] up
        // to, but not including, start + table[s]. A symbol that does not occur repeats the
        // previous total and so gets an empty range.
        for (int s = 0; s < 256; ++s) table[s] = (sum += perSymbol[s]);
        start += r;
    }
    const uint32_t firstJump = start;
    uint32_t j = 0, maxRun = 0;
    for (auto& [k, index] : jumps) {
        // The map sorts by run first, so jumps of equal run get neighbouring indexes, which the
        // boundaries below depend on.
        index = j++;
        maxRun = std::max(maxRun, k.first);
    }
    std::vector<uint32_t> bounds(maxRun, 0);
    // bounds[k - 1] is the index of the first jump whose run is at least k. Jumps with runs 0, 0
    // and 2 give the boundaries 2, 2. Runs of 0 add no boundary.
    for (uint32_t k = 1; k <= maxRun; ++k) {
        uint32_t first = j;
        for (auto& [key, index] : jumps)
            if (key.first >= k) {
                first = index;
                break;
            }
        bounds[k - 1] = first;
    }
    // Jump labels follow the node labels, so the last jump has the highest number. Without jumps
    // this is one more than the last node label, which can cost a bit but never makes the field
    // too narrow.
    const uint64_t maxLabel = uint64_t(firstJump) + (j ? j - 1 : 0);
    const int S = bitsFor(maxSkip), C = bitsFor(maxCount), J = bitsFor(maxTarget), W = bitsFor(maxLabel);
    if (S > kMaxWidth || C > kMaxWidth || J > kMaxWidth || W > kMaxWidth)
        return error = "the automaton is too large for 25-bit fields", false;
    p[0] = uint32_t(a.nodes.size());
    p[2] = uint32_t(S);
    p[3] = uint32_t(J);
    p[7] = uint32_t(W);
    p[8] = firstJump;
    p[9] = j;
    // Class 3 starts here, the first class with records. Since record labels are contiguous, label
    // minus this value is the position in the packed record array.
    p[10] = p[14];
    p[11] = uint32_t(C);
    p[17] = firstJump;
    p[1554] = maxRun;
    for (uint32_t w : p) putWord(out, w);
    for (uint32_t b : bounds) putWord(out, b);
    putWord(out, 0);  // the unused last boundary
    // Both branches write a count and then 256 two-byte entries, so this part has a fixed size.
    // Byte mode stores the identity map; otherwise the unused slots are zero.
    if (a.charmap.empty()) {
        putWord(out, 256);
        for (int s = 0; s < 256; ++s) out.push_back(uint8_t(s)), out.push_back(0);
    } else {
        putWord(out, uint32_t(a.charmap.size()));
        for (int s = 0; s < 256; ++s) {
            uint16_t cp = s < int(a.charmap.size()) ? a.charmap[size_t(s)] : 0;
            out.push_back(uint8_t(cp));
            out.push_back(uint8_t(cp >> 8));
        }
    }
    // One bit stream holds three arrays without padding between them: skip and count per record
    // label, the target per jump, then one label per stream entry. The maps are walked in the
    // order that numbered them, so each array can be indexed by label. Only the end is padded to a
    // whole byte.
    BitWriter bits;
    for (int cls = 3; cls < 6; ++cls)
        for (auto& [k, label] : labels[cls]) {
            bits.put(std::get<1>(k), S);
            bits.put(std::get<2>(k), C);
        }
    for (auto& [k, index] : jumps) bits.put(k.second, J);
    for (const StreamNode& n : a.nodes) {
        if (n.jump) {
            bits.put(firstJump + jumps.at({n.run, n.target}), W);
            continue;
        }
        int cls = classOf(n);
        Key k = cls >= 3 ? Key{n.symbol, n.skip, n.count} : Key{n.symbol, 0, 0};
        bits.put(labels[cls].at(k), W);
    }
    out.insert(out.end(), bits.bytes.begin(), bits.bytes.end());
    return true;
}

// Canonical prefix code lengths for the symbol frequencies (Huffman, at most 24 long).
std::map<uint32_t, int> codeLengths(const std::map<uint32_t, uint64_t>& freq) {
    std::map<uint32_t, int> lengths;
    if (freq.empty()) return lengths;
    // A lone symbol would sit at the root with depth 0, yet a code needs at least one bit.
    if (freq.size() == 1) {
        lengths[freq.begin()->first] = 1;
        return lengths;
    }
    struct Node {
        uint64_t weight;
        int left, right;
        uint32_t symbol;
    };
    std::vector<Node> nodes;
    using Item = std::pair<uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (auto& [s, f] : freq) {
        nodes.push_back({f, -1, -1, s});
        heap.push({f, int(nodes.size()) - 1});
    }
    while (heap.size() > 1) {
        auto a = heap.top();
        heap.pop();
        auto b = heap.top();
        heap.pop();
        nodes.push_back({a.first + b.first, a.second, b.second, 0});
        heap.push({a.first + b.first, int(nodes.size()) - 1});
    }
    // An explicit stack avoids deep recursion, as a skewed tree can be nearly as deep as it has
    // symbols.
    std::vector<std::pair<int, int>> stack{{heap.top().second, 0}};
    int longest = 0;
    while (!stack.empty()) {
        auto [i, depth] = stack.back();
        stack.pop_back();
        if (nodes[size_t(i)].left < 0) {
            lengths[nodes[size_t(i)].symbol] = depth;
            longest = std::max(longest, depth);
            continue;
        }
        stack.push_back({nodes[size_t(i)].left, depth + 1});
        stack.push_back({nodes[size_t(i)].right, depth + 1});
    }
    if (longest > 24) {
        // Too skewed: a code of equal lengths.
        int width = bitsFor(freq.size() - 1);
        // Five symbols, for example, all get 3 bits. The lengths no longer follow the frequencies,
        // but they still form a prefix code.
        for (auto& [s, l] : lengths) l = width;
    }
    return lengths;
}

// Stores the lists in blocks of 50. The first value of a block is raw and later ones are
// Huffman-coded differences from the value before, so a block can be decoded without its
// predecessors. Each item starts with a bit telling whether it ends its list.
bool encodeValueLists(const std::vector<std::vector<uint32_t>>& lists, std::vector<uint8_t>& out, std::string& error) {
    uint64_t largest = 0;
    bool any = false;
    for (auto& l : lists)
        for (uint32_t v : l) largest = std::max<uint64_t>(largest, v), any = true;
    const uint64_t word2 = any ? largest + 1 : 0;  // room for the bias marker above every value
    const int b = bitsFor(word2);
    if (b + 1 > kMaxWidth) return error = "dictionary too large for value lists", false;
    // The bias exceeds every value and keeps differences from going negative. With 5 as the
    // largest value, word2 is 6, b is 3 and the bias is 7; payloads then lie in 0 to 14 and fit b
    // + 1 = 4 bits.
    const int64_t bias = (int64_t(1) << b) - 1;
    struct Item {
        bool last;
        bool raw;
        uint64_t payload;
    };
    const size_t blocks = (lists.size() + 49) / 50;
    std::vector<std::vector<Item>> blockItems(blocks);
    std::map<uint32_t, uint64_t> freq;
    for (size_t blk = 0; blk < blocks; ++blk) {
        int64_t sum = 0;
        bool first = true;
        for (size_t e = blk * 50; e < std::min(lists.size(), blk * 50 + 50); ++e) {
            std::vector<int64_t> values(lists[e].begin(), lists[e].end());
            // An empty list still needs an item to carry its end bit, so the bias itself stands in
            // as a value no real entry can have.
            if (values.empty()) values.push_back(bias);
            for (size_t i = 0; i < values.size(); ++i) {
                Item it{i + 1 == values.size(), first, 0};
                if (first) {
                    it.payload = uint64_t(values[i] + bias);
                    first = false;
                } else {
                    it.payload = uint64_t(values[i] - sum + bias);
                    ++freq[uint32_t(it.payload)];
                }
                // Despite its name this is the previous value, and it carries over from one list
                // to the next within the block. With bias 7, the lists {2, 5}, {} and {0} give the
                // payloads 9 (raw), 10, 9 and 0.
                sum = values[i];
                blockItems[blk].push_back(it);
            }
        }
    }
    std::map<uint32_t, int> lengths = codeLengths(freq);
    std::vector<std::pair<int, uint32_t>> order;
    for (auto& [s, l] : lengths) order.push_back({l, s});
    // Canonical order: by length, then by symbol. Codes are assigned in this order, so the symbol
    // table needs no codes stored with it.
    std::sort(order.begin(), order.end());
    int minLen = order.empty() ? 1 : order.front().first;
    int maxLen = order.empty() ? 1 : order.back().first;
    std::vector<uint32_t> limits(size_t(maxLen) + 1, 0), indexes(size_t(maxLen) + 1, 0);
    std::map<uint32_t, std::pair<uint32_t, int>> codes;
    uint32_t code = 0;
    size_t next = 0;
    for (int l = 1; l <= maxLen; ++l) {
        while (next < order.size() && order[next].first == l) codes[order[next++].second] = {code++, l};
        // limits holds the last code of each length and indexes its place in the order, so a code
        // c of length l belongs to symbol number indexes[l] - (limits[l] - c). Lengths 1, 2, 2
        // give the codes 0, 10, 11, limits 0 and 3, and indexes 0 and 2; code 10 maps to 2 - (3 -
        // 2) = 1.
        if (l >= minLen) {
            limits[size_t(l)] = code - 1;
            indexes[size_t(l)] = uint32_t(next - 1);
        }
        code <<= 1;
    }
    BitWriter data;
    std::vector<uint64_t> offsets;
    for (auto& items : blockItems) {
        // Offsets count bits from the start of the block data, not from the start of the section.
        offsets.push_back(data.pos);
        for (const Item& it : items) {
            data.put(it.last ? 1 : 0, 1);
            if (it.raw) {
                data.put(it.payload, b + 1);
            } else {
                auto [c, l] = codes.at(uint32_t(it.payload));
                // Code bits go out highest first, unlike plain fields, so that a reader can extend
                // a prefix bit by bit and compare it with the limits.
                for (int k = l - 1; k >= 0; --k) data.put((c >> k) & 1, 1);
            }
        }
    }
    if (data.pos >= (uint64_t(1) << 24)) return error = "value lists too large for 24-bit block offsets", false;
    putWord(out, uint32_t(blocks));
    putWord(out, uint32_t(lists.size()));
    putWord(out, uint32_t(word2));
    putWord(out, uint32_t(order.size()));
    putWord(out, uint32_t(minLen));
    putWord(out, uint32_t(maxLen));
    BitWriter head;
    for (uint64_t o : offsets) head.put(o, 24);
    for (uint32_t l : limits) head.put(l, maxLen);
    for (uint32_t i : indexes) head.put(i, b + 1);
    for (auto& [l, s] : order) head.put(s, b + 1);
    // The block data follows the head directly, bit for bit.
    for (uint64_t i = 0; i < data.pos; ++i) head.put((data.bytes[i / 8] >> (i % 8)) & 1, 1);
    out.insert(out.end(), head.bytes.begin(), head.bytes.end());
    return true;
}

// Symbol strings of UTF-8 texts, and the character map they use.
struct Symbolised {
    std::vector<uint16_t> charmap;  // empty: UTF-8 mode
    std::vector<std::string> strings;
};

// Chooses one symbol per character when there are at most 255 distinct characters and all fit 16
// bits, otherwise one per UTF-8 byte. In the first mode a symbol is the character's rank: "cab"
// alone becomes 2, 0, 1. Ranks ascend with code points, so sorting symbol strings sorts by code
// point in both modes.
bool symbolise(const std::vector<std::string>& texts, bool forceUtf8, Symbolised& out, std::string& error) {
    std::set<uint32_t> chars;
    std::vector<std::vector<uint32_t>> decoded(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!decodeUtf8(texts[i], decoded[i])) return error = "invalid UTF-8: " + texts[i], false;
        chars.insert(decoded[i].begin(), decoded[i].end());
    }
    bool utf8 = forceUtf8 || chars.size() > 255 || (!chars.empty() && *chars.rbegin() > 0xFFFF);
    out.strings.resize(texts.size());
    if (utf8) {
        out.charmap.clear();
        out.strings = texts;
    } else {
        out.charmap.assign(chars.begin(), chars.end());
        std::unordered_map<uint32_t, uint8_t> index;
        for (size_t i = 0; i < out.charmap.size(); ++i) index[out.charmap[i]] = uint8_t(i);
        for (size_t i = 0; i < texts.size(); ++i) {
            std::string& s = out.strings[i];
            for (uint32_t cp : decoded[i]) s.push_back(char(index[cp]));
        }
    }
    // The limit counts symbols, so with a character map a multi-byte character counts once.
    for (const std::string& s : out.strings)
        if (s.size() > 255) return error = "stored string longer than 255 symbols", false;
    return true;
}

// The node stream of the prefix tree of sorted, distinct symbol strings, in
// pre-order, with repeated child chains shared by tail jumps.
std::vector<StreamNode> buildStream(const std::vector<std::string>& sorted, bool shareTails) {
    // Tree nodes are parallel arrays in pre-order with the root at index 0, and path holds the
    // node at each depth of the latest string. Sorted input is essential: each string shares its
    // common prefix with its predecessor and appends the rest. "a", "ab", "b" give the nodes root,
    // a, b (below a), b.
    std::vector<uint8_t> sym{0}, terminal{0};
    std::vector<uint16_t> depth{0};
    std::vector<uint32_t> path{0};
    const std::string* prev = nullptr;
    for (const std::string& s : sorted) {
        size_t lcp = 0;
        if (prev)
            while (lcp < prev->size() && lcp < s.size() && (*prev)[lcp] == s[lcp]) ++lcp;
        path.resize(lcp + 1);
        for (size_t i = lcp; i < s.size(); ++i) {
            sym.push_back(uint8_t(s[i]));
            terminal.push_back(0);
            depth.push_back(uint16_t(i + 1));
            path.push_back(uint32_t(sym.size() - 1));
        }
        terminal[path.back()] = 1;
        prev = &s;
    }
    const size_t n = sym.size();
    // end[i] is the index just past the subtree of i, which is also its next sibling if it has
    // one. Nodes still open after the last one keep n.
    std::vector<uint32_t> end(n, uint32_t(n));
    {
        std::vector<uint32_t> st;
        for (uint32_t i = 0; i < n; ++i) {
            while (!st.empty() && depth[st.back()] >= depth[i]) end[st.back()] = i, st.pop_back();
            st.push_back(i);
        }
    }
    std::vector<uint32_t> terminalsBefore(n + 1, 0);
    for (size_t i = 0; i < n; ++i) terminalsBefore[i + 1] = terminalsBefore[i] + terminal[i];
    // Chain ids: equal ids mean equal sequences of equal child subtrees.
    std::vector<uint32_t> chainId(n, 0);
    if (shareTails) {
        std::unordered_map<std::string, uint32_t> chains, subtrees;
        std::vector<uint32_t> subId(n, 0);
        // Walking backwards numbers children before their parents. The keys hold the full child
        // ids, so equal ids mean equal structure and not merely equal hashes.
        for (size_t k = n; k-- > 0;) {
            std::string key;
            for (uint32_t c = uint32_t(k) + 1; c < end[k]; c = end[c])
                key.append(reinterpret_cast<const char*>(&subId[c]), 4);
            chainId[k] = chains.emplace(key, uint32_t(chains.size())).first->second;
            std::string skey(reinterpret_cast<const char*>(&chainId[k]), 4);
            skey.push_back(char(sym[k]));
            skey.push_back(char(terminal[k]));
            subId[k] = subtrees.emplace(skey, uint32_t(subtrees.size())).first->second;
        }
    }
    std::vector<StreamNode> out;
    std::vector<uint32_t> streamPos(n, 0);
    std::unordered_map<uint32_t, uint32_t> firstChildAt;
    struct Frame {
        uint32_t node;
        uint32_t child;  // next child to emit
    };
    std::vector<Frame> stack;
    auto open = [&](uint32_t i) {
        streamPos[i] = uint32_t(out.size());
        StreamNode sn;
        sn.symbol = sym[i];
        sn.terminal = terminal[i];
        sn.leaf = i + 1 >= end[i];
        sn.count = terminalsBefore[end[i]] - terminalsBefore[i];
        out.push_back(sn);
        if (sn.leaf) return;
        // A jump takes one stream entry itself, so sharing pays only from two nodes upwards. For
        // "ax", "ay", "bx", "by" the children of b become a jump to entry 2, making 6 entries
        // instead of 7.
        if (shareTails && end[i] - (i + 1) >= 2) {
            auto it = firstChildAt.find(chainId[i]);
            if (it != firstChildAt.end()) {
                StreamNode j;
                j.jump = true;
                j.target = it->second;
                out.push_back(j);
                return;
            }
        }
        stack.push_back({i, i + 1});
    };
    open(0);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.child >= end[f.node]) {
            // A chain is registered once it is completely emitted, so jumps always point
            // backwards. The first child directly follows its parent in pre-order, hence node + 1.
            if (shareTails) firstChildAt.emplace(chainId[f.node], streamPos[f.node + 1]);
            stack.pop_back();
            continue;
        }
        uint32_t c = f.child;
        // Must be set before open, which may push onto the stack and invalidate the reference f.
        f.child = end[c];
        open(c);
    }
    // Sibling records: every emitted node with a next sibling.
    std::vector<uint32_t> parentOf(n, 0);
    {
        std::vector<uint32_t> st;
        for (uint32_t i = 0; i < n; ++i) {
            while (!st.empty() && end[st.back()] <= i) st.pop_back();
            parentOf[i] = st.empty() ? 0 : st.back();
            st.push_back(i);
        }
    }
    for (uint32_t i = 1; i < n; ++i) {
        uint32_t sib = end[i];
        if (sib >= end[parentOf[i]]) continue;
        // Position 0 belongs to the root, which this loop leaves out, so 0 reliably means never
        // emitted.
        if (streamPos[i] == 0) continue;  // inside a shared chain, not emitted
        StreamNode& sn = out[streamPos[i]];
        sn.record = true;
        // The distance is counted in stream entries, jumps included, not in tree nodes. It has to
        // wait until now because the sibling's position is unknown when the node is emitted.
        sn.skip = streamPos[sib] - streamPos[i];
    }
    return out;
}

// Keys may not contain "#" because the first one ends the key in the stored string; values may.
// Types must fit the single character appended to dictionary texts, and column values the 3 bits
// they are packed into.
bool checkRecords(const std::vector<Record>& records, const Options& options, std::string& error) {
    if (records.empty()) return error = "no records", false;
    if (options.name.size() > 80) return error = "key-set name longer than 80 bytes", false;
    for (int t : options.columnTypes)
        if (t < 1 || t > 32) return error = "column type outside 1..32", false;
    for (const Record& r : records) {
        if (r.key.find('#') != std::string::npos) return error = "key holds \"#\": " + r.key, false;
        if (r.key.size() + 1 + r.value.size() > 255)
            return error = "stored string longer than 255 bytes: " + r.key, false;
        for (const TypedValue& v : r.values)
            if (v.type < 1 || v.type > 32) return error = "value type outside 1..32", false;
        if (r.columns.size() != options.columnTypes.size())
            return error = "record has the wrong number of column values", false;
        for (int c : r.columns)
            if (c < 0 || c > 7) return error = "column value outside 0..7", false;
    }
    return true;
}

}  // namespace

namespace {

bool assembleInto(const FileSpec& fileLayout, std::vector<uint8_t>& out, std::string& error) {
    // Reserves a zeroed header. Bytes 8 and 12 later receive the bit positions of the dictionary
    // and the value lists, and remain zero when there is no dictionary.
    out.assign(24, 0);
    if (fileLayout.name.size() > 80) return error = "key-set name longer than 80 bytes", false;
    putWord(out, uint32_t(fileLayout.keySet.size()));
    for (const KeySetEntry& k : fileLayout.keySet) {
        if (k.kind.size() != 3 || k.type < 1 || k.type > 32) return error = "invalid key-set entry", false;
        out.insert(out.end(), k.kind.begin(), k.kind.end());
        out.push_back(uint8_t(k.type));
    }
    out.push_back(uint8_t(fileLayout.name.size()));
    out.insert(out.end(), fileLayout.name.begin(), fileLayout.name.end());
    if (!encodeAutomaton(fileLayout.primary, out, error)) return false;
    if (fileLayout.hasDictionary) {
        // Taken before the section is appended, so the current size is its start. Sections end on
        // whole bytes, which makes the product exact.
        setWord(out, 8, uint32_t(out.size() * 8));
        if (!encodeAutomaton(fileLayout.dictionary, out, error)) return false;
        setWord(out, 12, uint32_t(out.size() * 8));
        if (!encodeValueLists(fileLayout.valueLists, out, error)) return false;
    }
    if (out.size() >= (size_t(1) << 28)) return error = "file too large for 32-bit bit positions", false;
    return true;
}

bool buildInto(const std::vector<Record>& records, const Options& options, Output& out, std::string& error) {
    if (!checkRecords(records, options, error)) return false;
    // Stored strings, sorted and merged.
    std::map<std::string, size_t> firstOf;
    std::vector<std::string> texts;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string s = records[i].key + "#" + records[i].value;
        // Duplicates collapse into one stored string. firstOf keeps the first record's index, so
        // that record supplies the column values, while typed values are gathered from all
        // duplicates.
        if (firstOf.emplace(s, i).second) texts.push_back(s);
    }
    Symbolised prim;
    if (!symbolise(texts, options.forceUtf8, prim, error)) return false;
    std::vector<size_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indexes keeps symbol strings and texts paired, and gives buildStream the order it
    // requires.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return prim.strings[a] < prim.strings[b]; });
    FileSpec fileLayout;
    fileLayout.name = options.name;
    std::vector<std::string> sorted;
    out.entries.clear();
    for (size_t i : order) {
        sorted.push_back(prim.strings[i]);
        out.entries.push_back(texts[i]);
    }
    fileLayout.primary.charmap = prim.charmap;
    fileLayout.primary.nodes = buildStream(sorted, options.shareTails);
    for (int t : options.columnTypes) fileLayout.keySet.push_back({"fwn", t});
    // Typed values: the dictionary of distinct (text, type) and per-entry lists.
    std::map<std::string, std::vector<std::string>> valuesOf;  // stored string -> dictionary texts
    std::set<std::string> dictTexts;
    std::set<int> types;
    for (const Record& r : records) {
        auto& list = valuesOf[r.key + "#" + r.value];
        for (const TypedValue& v : r.values) {
            // The type is part of the dictionary text, so the same text under two types makes two
            // entries.
            std::string d = v.text + char(v.type);
            if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
            dictTexts.insert(d);
            types.insert(v.type);
        }
    }
    for (int t : types) fileLayout.keySet.push_back({"val", t});
    if (!dictTexts.empty()) {
        std::vector<std::string> dtexts(dictTexts.begin(), dictTexts.end());
        Symbolised dict;
        if (!symbolise(dtexts, options.forceUtf8, dict, error)) return false;
        // Code point order equals byte order, so ranks follow the sorted texts.
        std::map<std::string, uint32_t> rank;
        for (size_t i = 0; i < dtexts.size(); ++i) rank[dtexts[i]] = uint32_t(i);
        fileLayout.hasDictionary = true;
        fileLayout.dictionary.charmap = dict.charmap;
        fileLayout.dictionary.nodes = buildStream(dict.strings, options.shareTails);
        for (const std::string& s : out.entries) {
            std::vector<uint32_t> l;
            // Entries without values also get a list, an empty one, so that list numbers match
            // entry numbers. Values keep the order in which they were first seen.
            for (const std::string& d : valuesOf[s]) l.push_back(rank[d]);
            fileLayout.valueLists.push_back(l);
        }
    }
    if (!assembleInto(fileLayout, out.file, error)) return false;
    out.columns.assign(options.columnTypes.size(), {});
    for (size_t c = 0; c < options.columnTypes.size(); ++c) {
        BitWriter bits;
        // Each column is a plain array of 3-bit values in entry order, so entry i starts at bit 3
        // * i.
        for (const std::string& s : out.entries) bits.put(uint64_t(records[firstOf[s]].columns[c]), 3);
        out.columns[c] = bits.bytes;
    }
    return true;
}

}  // namespace

// error may be null; it is written only on failure. The partly filled buffer is then discarded.
std::optional<std::vector<uint8_t>> assembleFile(const FileSpec& fileLayout, std::string* error) {
    std::vector<uint8_t> out;
    std::string reason;
    if (!assembleInto(fileLayout, out, reason)) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return out;
}

std::optional<Output> build(const std::vector<Record>& records, const Options& options, std::string* error) {
    Output out;
    std::string reason;
    if (!buildInto(records, options, out, reason)) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return out;
}

// Writes the main file to path and the columns to path.1, path.2 and so on. Nothing is opened
// until the whole build has succeeded, but a write failure leaves the files already written in
// place.
bool writeFiles(const std::vector<Record>& records, const Options& options, const std::string& path,
                std::string* error) {
    auto out = build(records, options, error);
    if (!out) return false;
    auto save = [&](const std::string& p, const std::vector<uint8_t>& bytes) {
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f && error) *error = "cannot write " + p;
        return bool(f);
    };
    if (!save(path, out->file)) return false;
    for (size_t i = 0; i < out->columns.size(); ++i)
        if (!save(path + "." + std::to_string(i + 1), out->columns[i])) return false;
    return true;
}

}  // namespace datafile_writer
