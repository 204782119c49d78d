// The bit-packed counting prefix automaton: loading its tables, decoding node
// labels, walking chains of children through jumps and shared runs.
#include "vellum/vellum_internal.h"

#include <string.h>

namespace {
// Both limits end walks over malformed data: jumps may lead back to each other, and children may
// nest without end.
const int kMaxJumpHops = 1024;
const int kMaxDepth = 512;

// Assembles the word byte by byte, so neither the host's byte order nor the alignment of p
// matters.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void build_tables(vl_automaton* a, int max);
}  // namespace

extern "C" {

// Keeps the first error, so failures that follow from it do not hide the cause.
void vl_walk_fail(vl_walk* w, int code) {
    if (!w->error) w->error = code;
}

// Reads the parameter block, the run bounds and the character map in file order, then computes
// where the packed records, jumps and labels begin. The checks here are what the later binary
// searches and bit offsets rely on. A load that fails late can leave bounds allocated in a;
// vl_automaton_free releases them.
int vl_automaton_load(vl_automaton* a, vl_io* io, int64_t byte_offset, int decoded_table_max) {
    memset(a, 0, sizeof(*a));
    a->io = io;
    int64_t length = io->source->length - io->base;
    if (byte_offset < 0 || byte_offset > length) return VL_ERR_MALFORMED;
    static_assert(VL_PARAM_WORDS * 4 == 6220, "parameter block");
    uint8_t raw[VL_PARAM_WORDS * 4];
    if (vl_io_read_bytes(io, raw, sizeof(raw), byte_offset) != VL_OK) return VL_ERR_MALFORMED;
    for (int i = 0; i < VL_PARAM_WORDS; ++i) a->params[i] = le32(raw + 4 * i);
    const uint32_t* p = a->params;
    a->skip_width = int(p[VL_P_SKIP_WIDTH]);
    a->count_width = int(p[VL_P_COUNT_WIDTH]);
    a->jump_width = int(p[VL_P_JUMP_WIDTH]);
    a->label_width = int(p[VL_P_LABEL_WIDTH]);
    // Tests the unsigned words, not the int copies, because a huge value could turn negative there
    // and pass. The label width must also be at least 1, since the node count is found by dividing
    // by it.
    if (p[VL_P_SKIP_WIDTH] > 25 || p[VL_P_COUNT_WIDTH] > 25 || p[VL_P_JUMP_WIDTH] > 25 || p[VL_P_LABEL_WIDTH] > 25 ||
        a->label_width < 1)
        return VL_ERR_MALFORMED;
    if (p[VL_P_FIRST_RECORD] > p[VL_P_FIRST_JUMP]) return VL_ERR_MALFORMED;
    // Five ascending class boundaries, the last not above the first jump label, let decode_read
    // find a class by a linear scan and subtract its start without wrapping.
    for (int k = VL_P_CLASS1; k < VL_P_CLASS1 + 4; ++k)
        if (p[k] > p[k + 1]) return VL_ERR_MALFORMED;
    if (p[VL_P_CLASS1 + 4] > p[VL_P_FIRST_JUMP]) return VL_ERR_MALFORMED;
    // Symbol tables must be ascending for the symbol search.
    for (int cls = 0; cls < 6; ++cls)
        for (int s = 1; s < 255; ++s)
            if (p[VL_P_TABLES + 256 * cls + s] < p[VL_P_TABLES + 256 * cls + s - 1]) return VL_ERR_MALFORMED;
    int64_t at = byte_offset + int64_t(sizeof(raw));
    int64_t n = p[VL_P_BOUNDARY_COUNT];
    // Checked before the allocation, so a bad count cannot ask for more memory than the file's own
    // length justifies.
    if (n > (length - at) / 4) return VL_ERR_MALFORMED;
    a->bound_count = n;
    a->bounds = static_cast<uint32_t*>(vl_calloc(sizeof(uint32_t) * size_t(n + 1)));
    if (!a->bounds) return VL_ERR_LIMIT;
    for (int64_t i = 0; i < n; ++i) {
        uint8_t w[4];
        if (vl_io_read_bytes(io, w, 4, at + 4 * i) != VL_OK) return VL_ERR_MALFORMED;
        a->bounds[i] = le32(w);
        // jump_read searches the bounds by halving, which needs them in ascending order; equal
        // neighbours are allowed.
        if (i && a->bounds[i] < a->bounds[i - 1]) return VL_ERR_MALFORMED;
    }
    // One more word follows the n bounds and is stepped over unread.
    at += 4 * (n + 1);
    uint8_t map[4 + 2 * VL_CHARMAP_SIZE];
    if (vl_io_read_bytes(io, map, sizeof(map), at) != VL_OK) return VL_ERR_MALFORMED;
    uint32_t k = le32(map);
    if (k < 1 || k > 256) return VL_ERR_MALFORMED;
    a->symbol_count = int(k);
    for (int i = 0; i < VL_CHARMAP_SIZE; ++i) a->charmap[i] = uint16_t(map[4 + 2 * i] | map[5 + 2 * i] << 8);
    // Below 256 symbols the map is searched by code when a key is converted, so it must be
    // strictly ascending. With 256 symbols they are plain bytes and the order of the map does not
    // matter.
    if (k < 256)
        for (uint32_t i = 1; i < k; ++i)
            if (a->charmap[i] <= a->charmap[i - 1]) return VL_ERR_MALFORMED;
    at += sizeof(map);
    int64_t length_bits = length * 8;
    // From here on positions are in bits, and the arrays follow each other without padding. Three
    // records of 5 + 6 bits take 33 bits, so the jumps would start one bit into a byte.
    a->records_bit = at * 8;
    a->jumps_bit =
        a->records_bit + int64_t(p[VL_P_FIRST_JUMP] - p[VL_P_FIRST_RECORD]) * (a->skip_width + a->count_width);
    a->labels_bit = a->jumps_bit + int64_t(p[VL_P_JUMP_COUNT]) * a->jump_width;
    if (a->labels_bit > length_bits) return VL_ERR_MALFORMED;
    // The number of labels is not stored but follows from the bits left: 1003 bits at width 10
    // give 100 nodes, and the last 3 bits are ignored.
    a->node_count = (length_bits - a->labels_bit) / a->label_width;
    if (a->node_count < 1) return VL_ERR_MALFORMED;
    // No result to check: without the tables their counts stay 0 and the decoders read from the
    // file instead.
    build_tables(a, decoded_table_max);
    return VL_OK;
}

// Resets the counts along with the pointers, because decode and jump_of look only at the counts
// before they index the tables. The I/O object is not freed here.
void vl_automaton_free(vl_automaton* a) {
    vl_free(a->bounds);
    a->bounds = nullptr;
    vl_free(a->label_info);
    a->label_info = nullptr;
    a->label_info_count = 0;
    vl_free(a->jump_info);
    a->jump_info = nullptr;
    a->jump_info_count = 0;
}

// Reads the label at position x. Each call costs one unit of the walk's budget, which bounds the
// total work: a budget of 3 allows three reads, and the fourth fails with VL_ERR_LIMIT. Once an
// error is set, further calls return 0 at once.
int vl_node_at(vl_walk* w, int64_t x, uint32_t* label) {
    if (w->error) return 0;
    if (--w->budget < 0) {
        vl_walk_fail(w, VL_ERR_LIMIT);
        return 0;
    }
    const vl_automaton* a = w->a;
    if (x < 0 || x >= a->node_count) {
        vl_walk_fail(w, VL_ERR_MALFORMED);
        return 0;
    }
    *label = vl_io_read_field(a->io, a->labels_bit + x * a->label_width, a->label_width);
    // The field read returns only a value, so a failure shows in the I/O object's flag and must be
    // checked before the label is used.
    if (a->io->failed) {
        vl_walk_fail(w, VL_ERR_MALFORMED);
        return 0;
    }
    return 1;
}

}  // extern "C"

namespace {
// Decodes a label below the first jump label from the file.
bool decode_read(vl_walk* w, int64_t x, uint32_t label, vl_node* n) {
    const vl_automaton* a = w->a;
    const uint32_t* p = a->params;
    // The class boundaries split the labels into six ranges. The range gives the kind of node, and
    // the offset r within it gives the symbol through that class's cumulative table. If a table
    // begins 3, 5, 9, then r = 0..2 means symbol 0, r = 3..4 symbol 1 and r = 5..8 symbol 2.
    int cls = 0;
    while (cls < 5 && label >= p[VL_P_CLASS1 + cls]) ++cls;
    uint32_t start = cls ? p[VL_P_CLASS1 + cls - 1] : 0;
    uint32_t r = label - start;
    const uint32_t* table = p + VL_P_TABLES + 256 * cls;
    int lo = 0, hi = 255;  // count of the first 255 entries <= r
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (table[mid] <= r)
            lo = mid + 1;
        else
            hi = mid;
    }
    n->id = x;
    n->symbol = lo;
    // Classes 1 and 4 are terminal leaves, class 2 is terminal with children, and class 5 is
    // terminal only below its own inner boundary. Classes 3 to 5 have a record.
    n->terminal = cls == 1 || cls == 2 || cls == 4 || (cls == 5 && label < p[VL_P_CLASS5_END]);
    n->leaf = cls == 1 || cls == 4;
    n->has_record = cls >= 3;
    // Zero stays in place for a node without a record; a skip of 0 means that no sibling follows.
    n->skip = n->count = 0;
    if (n->has_record) {
        // The load does not compare the class boundaries with the first record label, so the index
        // can fall outside the records and is checked here.
        int64_t index = int64_t(label) - p[VL_P_FIRST_RECORD];
        if (index < 0 || index >= int64_t(p[VL_P_FIRST_JUMP]) - p[VL_P_FIRST_RECORD]) {
            vl_walk_fail(w, VL_ERR_MALFORMED);
            return false;
        }
        int64_t at = a->records_bit + index * (a->skip_width + a->count_width);
        n->skip = vl_io_read_field(a->io, at, a->skip_width);
        n->count = vl_io_read_field(a->io, at + a->skip_width, a->count_width);
        if (a->io->failed) {
            vl_walk_fail(w, VL_ERR_MALFORMED);
            return false;
        }
    }
    return true;
}

// The label must not be below the first jump label, since only the upper end of j is checked.
bool jump_read(vl_walk* w, uint32_t label, int64_t* target, int64_t* run) {
    const vl_automaton* a = w->a;
    int64_t j = int64_t(label) - a->params[VL_P_FIRST_JUMP];
    if (j >= a->params[VL_P_JUMP_COUNT]) {
        vl_walk_fail(w, VL_ERR_MALFORMED);
        return false;
    }
    *target = vl_io_read_field(a->io, a->jumps_bit + j * a->jump_width, a->jump_width);
    // The run length is the number of bounds not above j, so jumps are ordered by run length. With
    // bounds 10 and 25, j = 9 gives 0, j = 10 gives 1 and j = 30 gives 2. A run of 0 marks a plain
    // jump.
    int64_t lo = 0, hi = a->bound_count;
    while (lo < hi) {
        int64_t mid = (lo + hi) / 2;
        if (a->bounds[mid] <= j)
            lo = mid + 1;
        else
            hi = mid;
    }
    *run = lo;
    if (a->io->failed) {
        vl_walk_fail(w, VL_ERR_MALFORMED);
        return false;
    }
    return true;
}

// Decodes a label below the first jump label.
inline bool decode(vl_walk* w, int64_t x, uint32_t label, vl_node* n) {
    const vl_automaton* a = w->a;
    if (label >= a->label_info_count) return decode_read(w, x, label, n);
    const vl_label_info& info = a->label_info[label];
    // A bad label found while the tables were built is reported only when a walk meets it, just as
    // decode_read would do.
    if (info.flags & VL_LABEL_BAD) {
        vl_walk_fail(w, VL_ERR_MALFORMED);
        return false;
    }
    n->id = x;
    n->symbol = info.symbol;
    n->terminal = (info.flags & VL_LABEL_TERMINAL) != 0;
    n->leaf = (info.flags & VL_LABEL_LEAF) != 0;
    n->has_record = (info.flags & VL_LABEL_RECORD) != 0;
    n->skip = info.skip;
    n->count = info.count;
    return true;
}

// Falls back to jump_read when the table does not cover j; that path also rejects a j beyond the
// stored jumps.
inline bool jump_of(vl_walk* w, uint32_t label, int64_t* target, int64_t* run) {
    const vl_automaton* a = w->a;
    const int64_t j = int64_t(label) - a->params[VL_P_FIRST_JUMP];
    if (j >= a->jump_info_count) return jump_read(w, label, target, run);
    *target = a->jump_info[j].target;
    *run = a->jump_info[j].run;
    return true;
}

int64_t chain_count(vl_walk* w, int64_t p, int depth);

// Nodes of the subtree of n with jumps expanded.
int64_t subtree_count(vl_walk* w, const vl_node* n, int depth) {
    if (n->leaf) return 1;
    return 1 + chain_count(w, n->id + 1, depth + 1);
}

// Counts the nodes of the sibling chain starting at p with everything below them. It and
// subtree_count call each other, and depth grows by one per level of children. A result of 0 comes
// with an error set in w.
int64_t chain_count(vl_walk* w, int64_t p, int depth) {
    if (depth > kMaxDepth) {
        vl_walk_fail(w, VL_ERR_MALFORMED);
        return 0;
    }
    int64_t sum = 0;
    int hops = 0;
    for (;;) {
        uint32_t label;
        if (!vl_node_at(w, p, &label)) return 0;
        if (label >= w->a->params[VL_P_FIRST_JUMP]) {
            int64_t target, run;
            if (!jump_of(w, label, &target, &run)) return 0;
            if (++hops > kMaxJumpHops) {
                vl_walk_fail(w, VL_ERR_MALFORMED);
                return 0;
            }
            // A jump with a run stands for that many nodes stored elsewhere, so the length is
            // added without visiting them and the chain goes on in the next slot. With run = 4 at
            // p = 20, sum grows by 4 and p becomes 21. A plain jump only moves p to its target.
            if (run >= 1) {
                sum += run;
                p = p + 1;
            } else {
                p = target;
            }
            continue;
        }
        // The limit applies to jumps in a row, so a real node starts the count again.
        hops = 0;
        vl_node n;
        if (!decode(w, p, label, &n)) return 0;
        sum += subtree_count(w, &n, depth);
        if (w->error) return 0;
        if (!n.has_record || n.skip == 0) break;
        // The skip is relative to the node itself: id 50 with skip 7 puts the next sibling at 57.
        p = n.id + n.skip;
    }
    return sum;
}

// Decodes every label and jump target ahead when there are few enough. A read
// that fails leaves the tables out (the walk then reports it as before) and
// the I/O object's failure state as it was.
void build_tables(vl_automaton* a, int max) {
    const uint32_t* p = a->params;
    const int64_t labels = p[VL_P_FIRST_JUMP], jumps = p[VL_P_JUMP_COUNT];
    // Either count above max leaves out both tables, and a max of 0 or less turns them off.
    if (max <= 0 || labels > max || jumps > max) return;
    const int was_failed = vl_io_failed(a->io);
    vl_label_info* info = static_cast<vl_label_info*>(vl_calloc(sizeof(vl_label_info) * size_t(labels + 1)));
    vl_jump_info* jump = static_cast<vl_jump_info*>(vl_calloc(sizeof(vl_jump_info) * size_t(jumps + 1)));
    bool ok = info && jump;
    for (int64_t label = 0; ok && label < labels; ++label) {
        // A scratch walk catches the errors. Its budget of 0 does no harm, because decode_read and
        // jump_read do not draw on the budget.
        vl_walk w{a, 0, 0};
        vl_node n;
        if (!decode_read(&w, 0, uint32_t(label), &n)) {
            // A failed read discards the tables, while a label that is merely out of range is
            // marked bad and the loop goes on.
            if (vl_io_failed(a->io)) ok = false;
            info[label].flags = VL_LABEL_BAD;
            continue;
        }
        info[label].symbol = uint16_t(n.symbol);
        info[label].flags = uint8_t((n.terminal ? VL_LABEL_TERMINAL : 0) | (n.leaf ? VL_LABEL_LEAF : 0) |
                                    (n.has_record ? VL_LABEL_RECORD : 0));
        info[label].skip = uint32_t(n.skip);
        info[label].count = uint32_t(n.count);
    }
    for (int64_t j = 0; ok && j < jumps; ++j) {
        vl_walk w{a, 0, 0};
        int64_t target = 0, run = 0;
        if (!jump_read(&w, uint32_t(j + labels), &target, &run)) {
            ok = false;
            break;
        }
        jump[j].target = uint32_t(target);
        jump[j].run = uint32_t(run);
    }
    if (!ok) {
        vl_free(info);
        vl_free(jump);
        if (!was_failed) vl_io_clear_failed(a->io);
        return;
    }
    // The counts are set only once both tables are complete, so a non-zero count is proof enough
    // for the decoders.
    a->label_info = info;
    a->label_info_count = labels;
    a->jump_info = jump;
    a->jump_info_count = jumps;
}
}  // namespace

extern "C" {

// Follows jumps from cur->x until it stands on a real node and decodes that into n. cur->c is the
// number of nodes left in the run being replayed, with 0 for no limit, and cur->rs holds the
// places to return to after runs.
int vl_cursor_resolve(vl_walk* w, vl_cursor* cur, vl_node* n) {
    for (int hops = 0;; ++hops) {
        uint32_t label;
        if (!vl_node_at(w, cur->x, &label)) return 0;
        if (label < w->a->params[VL_P_FIRST_JUMP]) return decode(w, cur->x, label, n) ? 1 : 0;
        if (hops >= kMaxJumpHops) {
            vl_walk_fail(w, VL_ERR_MALFORMED);
            return 0;
        }
        int64_t target, run;
        if (!jump_of(w, label, &target, &run)) return 0;
        // Only a run shorter than what is left needs a return place. With c = 10 and run = 4 at x
        // = 30, it pushes node 31 with count 6 and sets c to 4. If the run is at least as long as
        // c, the outer run ends first, so c and the stack stay as they are.
        if (run >= 1 && (cur->c == 0 || run < cur->c)) {
            if (cur->rs.top >= VL_RETSTACK_SIZE) {
                vl_walk_fail(w, VL_ERR_MALFORMED);
                return 0;
            }
            cur->rs.e[cur->rs.top].node = cur->x + 1;
            cur->rs.e[cur->rs.top].count = cur->c == 0 ? 0 : cur->c - run;
            ++cur->rs.top;
            cur->c = run;
        }
        cur->x = target;
    }
}

// Sets child to the first position below n, which must be the node resolved from cur. A return of
// 0 without an error means that n is a leaf.
int vl_cursor_enter(vl_walk* w, const vl_cursor* cur, const vl_node* n, vl_cursor* child) {
    if (n->leaf || w->error) return 0;
    vl_cursor_copy(child, cur);
    if (cur->c == 1) {
        // The last node of a replayed run: its children follow the jump.
        if (child->rs.top <= 0) {
            vl_walk_fail(w, VL_ERR_MALFORMED);
            return 0;
        }
        --child->rs.top;
        child->x = child->rs.e[child->rs.top].node;
        child->c = child->rs.e[child->rs.top].count;
        return 1;
    }
    child->x = n->id + 1;
    // n itself uses up one node of the run, so c = 4 leaves 3 for its children; an unlimited
    // cursor stays unlimited.
    if (cur->c > 1) child->c = cur->c - 1;
    return 1;
}

// Moves cur to the next sibling of n. A return of 0 without an error means that there is none,
// either because the chain ends or because the run is used up.
int vl_cursor_next(vl_walk* w, vl_cursor* cur, const vl_node* n) {
    if (!n->has_record || n->skip == 0 || w->error) return 0;
    if (cur->c > 0) {
        // Run lengths count nodes with jumps expanded, so the whole subtree of n has to be
        // subtracted: c = 5 and a subtree of 3 leave 2 for the siblings.
        int64_t used = subtree_count(w, n, 0);
        if (w->error) return 0;
        cur->c -= used;
        if (cur->c < 1) return 0;
    }
    cur->x = n->id + n->skip;
    return 1;
}

// Finds the string with the given zero-based rank, where a terminal node comes before those below
// it. Stores its symbols in syms and returns their number, or -1 with an error set in w.
int vl_string_by_rank(vl_walk* w, int64_t rank, uint8_t* syms, int max) {
    vl_cursor cur;
    vl_cursor_root(&cur);
    vl_node node;
    if (!vl_cursor_resolve(w, &cur, &node)) return -1;
    int64_t passed = 0;
    int len = 0;
    if (node.terminal) {
        if (rank == 0) return 0;
        passed = 1;
    }
    for (;;) {
        vl_cursor child;
        if (!vl_cursor_enter(w, &cur, &node, &child)) break;
        bool descended = false;
        for (;;) {
            vl_node n;
            if (!vl_cursor_resolve(w, &child, &n)) return -1;
            // count is taken as the terminals in the node's subtree, which can be skipped whole if
            // they all rank lower. With passed = 3 and count = 4, rank 7 skips the node and rank 6
            // descends into it.
            if (n.has_record && passed + n.count <= rank) {
                passed += n.count;
                if (!vl_cursor_next(w, &child, &n)) break;
                continue;
            }
            if (len >= max) {
                vl_walk_fail(w, VL_ERR_MALFORMED);
                return -1;
            }
            syms[len++] = uint8_t(n.symbol);
            if (n.terminal) {
                if (passed == rank) return len;
                ++passed;
            }
            vl_cursor_copy(&cur, &child);
            node = n;
            descended = true;
            break;
        }
        if (!descended) break;
    }
    // Reached when the nodes run out before the rank does.
    vl_walk_fail(w, VL_ERR_MALFORMED);
    return -1;
}

// Writes the text with a closing zero and returns its length in bytes, or -1 for a symbol outside
// the map. Text that does not fit is cut at a character boundary. max must be at least 1, since
// the zero is written in any case.
int vl_symbols_to_utf8(const vl_automaton* a, const uint8_t* syms, int count, char* out, int max) {
    int len = 0;
    bool full = false;
    if (a->symbol_count == 256) {
        // Symbols are the UTF-8 bytes themselves.
        len = count < max - 1 ? count : max - 1;
        if (len < 0) len = 0;
        for (int i = 0; i < len; ++i) out[i] = char(syms[i]);
        full = count > len;
    } else {
        for (int i = 0; i < count; ++i) {
            if (syms[i] >= a->symbol_count) return -1;
            char buf[3];
            int n = vl_utf8_encode(a->charmap[syms[i]], buf);
            if (len + n > max - 1) {
                full = true;
                break;
            }
            for (int k = 0; k < n; ++k) out[len + k] = buf[k];
            len += n;
        }
    }
    if (full && a->symbol_count == 256) {
        // Cut before an incomplete character.
        int i = len;
        while (i > 0 && (uint8_t(out[i - 1]) & 0xC0) == 0x80) --i;
        // out[i - 1] is now the lead byte of the last character. If a three-byte character kept
        // only two bytes, need is 3 against 2 present, and len moves back to drop both.
        if (i > 0 && (uint8_t(out[i - 1]) & 0x80)) {
            int lead = uint8_t(out[i - 1]);
            int need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (len - (i - 1) < need) len = i - 1;
        }
    }
    out[len] = '\0';
    return len;
}

}  // extern "C"
