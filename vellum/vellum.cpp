// Opening data files and answering key queries in rounds of increasing length.
#include "vellum/vellum_internal.h"

#include <string.h>

namespace {}  // namespace

// Work allowed to one call, in node reads: a hostile file with shared runs can describe
// a tree far larger than itself, even an endless one. A query of a real file reads each
// node a few times at most (36 times in the largest number files), so the work is bound
// by the automaton's size: a small file cannot make a query spend long.
int64_t vl_walk_budget(const vl_automaton* a) {
    // The bounds are 67,108,864 and 65,536 reads. A file of 1,000 nodes gets 256,000; one of 100
    // nodes would get 25,600 and is raised to 65,536.
    const int64_t kMostReads = int64_t(1) << 26;
    const int64_t kLeastReads = int64_t(1) << 16;
    const int64_t kReadsPerNode = 256;
    // Compared by division, before the product is formed, so a huge node_count cannot overflow it.
    // The limit is reached at 262,144 nodes.
    if (a->node_count >= kMostReads / kReadsPerNode) return kMostReads;
    const int64_t reads = a->node_count * kReadsPerNode;
    return reads < kLeastReads ? kLeastReads : reads;
}

namespace {

// Null is accepted because free_handle passes the empty slots too.
void free_slot(vl_query_slot* s) {
    if (!s) return;
    vl_real_kc_free(&s->kc);
    vl_queue_free(&s->queue);
    vl_free(s);
}

// Also releases a handle that open_file gave up on halfway. That works because the handle starts
// zeroed and column_count covers just the columns whose reader was opened.
void free_handle(vl_handle* h) {
    for (int i = 0; i < VL_SLOTS; ++i) free_slot(h->slots[i]);
    for (int i = 0; i < h->column_count; ++i) vl_io_deinit(h->columns[i].io);
    vl_free(h->columns);
    vl_free(h->keyset);
    vl_automaton_free(&h->primary);
    vl_automaton_free(&h->dictionary);
    vl_value_lists_free(&h->lists);
    vl_io_deinit(h->io);
    vl_free(h);
}

// Built from unsigned bytes, so the result does not depend on the host's byte order and the top
// byte is not shifted into a sign bit. FF FF FF FF gives -1.
int32_t le32s(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// With 256 symbols a symbol is a UTF-8 byte, so the separator stands for itself; otherwise a
// symbol is an index into charmap. The result is -1 when the map lacks the separator, and no byte
// of a path equals that.
int separator_symbol(const vl_automaton* a) {
    if (a->symbol_count == 256) return VL_SEPARATOR;
    for (int i = 0; i < a->symbol_count; ++i)
        if (a->charmap[i] == VL_SEPARATOR) return i;
    return -1;
}

const char* check_message(int check) {
    switch (check) {
    case VL_CHECK_ARGUMENTS: return "no sources, or an unknown source kind";
    case VL_CHECK_HEADER: return "the header cannot be read";
    case VL_CHECK_KEY_SET: return "key-set count or entry type out of range";
    case VL_CHECK_NAME: return "key-set name over 80 bytes or cut off";
    case VL_CHECK_PRIMARY: return "primary automaton malformed";
    case VL_CHECK_DICTIONARY: return "value dictionary malformed";
    case VL_CHECK_VALUE_LISTS: return "value lists malformed";
    case VL_CHECK_COLUMNS: return "number column sources missing or misplaced";
    case VL_CHECK_READ: return "a read fell outside the file";
    case VL_CHECK_MEMORY: return "out of memory";
    default: return "no error";
    }
}

// A null error is allowed, as vl_open and vl_open_with_offsets have none to fill.
void set_error(vl_open_error* error, int check, int64_t offset) {
    if (!error) return;
    error->check = check;
    error->offset = offset;
    error->message = check_message(check);
}

// Reads the parts in file order: a 24-byte run of six words, the key-set count, its 4-byte
// entries, the name with its length byte, then the primary automaton. With 2 entries and a 5-byte
// name, the entries start at 28, the name's length is at 36 and the automaton at 42.
vl_handle* open_file(vl_data_source* sources, const int64_t* offsets, int source_count, const vl_open_options* options,
                     vl_open_error* error) {
    set_error(error, VL_CHECK_NONE, 0);
    int table_max = VL_DECODED_TABLE_MAX_DEFAULT;
    // A decoded_table_max of 0 means the default, so a zeroed options struct behaves like none.
    if (options && options->decoded_table_max != 0) table_max = options->decoded_table_max;
    if (!sources || source_count < 1) return set_error(error, VL_CHECK_ARGUMENTS, 0), nullptr;
    vl_handle* h = static_cast<vl_handle*>(vl_calloc(sizeof(vl_handle)));
    if (!h) return set_error(error, VL_CHECK_MEMORY, 0), nullptr;
    h->io = vl_io_init(&sources[0], offsets ? offsets[0] : 0, 1);
    // Handled apart from the refusals below, because free_handle expects h->io to be set.
    if (!h->io) {
        vl_free(h);
        return set_error(error, VL_CHECK_ARGUMENTS, 0), nullptr;
    }
    // From here on each failure leaves through this lambda, which records the check and its offset
    // and frees whatever has been loaded.
    auto refuse = [&](int check, int64_t offset) {
        set_error(error, check, offset);
        free_handle(h);
        return nullptr;
    };
    vl_io* io = h->io;
    uint8_t header[28];
    if (vl_io_read_bytes(io, header, 28, 0) != VL_OK) return refuse(VL_CHECK_HEADER, 0);
    int32_t words[6];
    for (int i = 0; i < 6; ++i) words[i] = le32s(header + 4 * i);
    int32_t n = le32s(header + 24);
    // Counted from the base, so a data file embedded further into its source is measured by what
    // follows its own start.
    int64_t length = io->source->length - io->base;
    // Bounds the count by the bytes present before it sizes an allocation: a length of 100 has
    // room for at most 18 entries.
    if (n < 0 || n > (length - 28) / 4) return refuse(VL_CHECK_KEY_SET, 24);
    h->keyset_count = n;
    // The spare entry keeps the size above zero when the key set is empty.
    h->keyset = static_cast<vl_keyset_entry*>(vl_calloc(sizeof(vl_keyset_entry) * size_t(n + 1)));
    if (!h->keyset) return refuse(VL_CHECK_MEMORY, 24);
    int columns = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t entry_at = 28 + 4 * int64_t(i);
        uint8_t d[4];
        if (vl_io_read_bytes(io, d, 4, entry_at) != VL_OK) return refuse(VL_CHECK_KEY_SET, entry_at);
        memcpy(h->keyset[i].kind, d, 3);
        h->keyset[i].type = d[3];
        // in_mask gives each type a bit of a 32-bit mask, so types outside 1 to 32 could not be
        // selected.
        if (d[3] < 1 || d[3] > 32) return refuse(VL_CHECK_KEY_SET, entry_at + 3);
        if (memcmp(d, "fwn", 3) == 0) ++columns;
    }
    int64_t at = 28 + 4 * int64_t(n);
    uint8_t m;
    // The length is checked before the name is read into its field in the handle.
    if (vl_io_read_bytes(io, &m, 1, at) != VL_OK || m > 80) return refuse(VL_CHECK_NAME, at);
    if (vl_io_read_bytes(io, h->name, m, at + 1) != VL_OK) return refuse(VL_CHECK_NAME, at + 1);
    at += 1 + m;
    if (vl_automaton_load(&h->primary, io, at, table_max) != VL_OK) return refuse(VL_CHECK_PRIMARY, at);
    h->separator = separator_symbol(&h->primary);
    // These two words are bit positions: they must be multiples of 8 and are divided to get bytes,
    // so 800 means byte 100. Unless both are positive, the file is opened without text values.
    if (words[2] > 0 && words[3] > 0) {
        if (words[2] % 8) return refuse(VL_CHECK_DICTIONARY, 8);
        if (words[3] % 8) return refuse(VL_CHECK_VALUE_LISTS, 12);
        if (vl_automaton_load(&h->dictionary, io, words[2] / 8, table_max) != VL_OK)
            return refuse(VL_CHECK_DICTIONARY, words[2] / 8);
        if (vl_value_lists_load(&h->lists, io, words[3] / 8) != VL_OK)
            return refuse(VL_CHECK_VALUE_LISTS, words[3] / 8);
        // Set after both parts have loaded; collect_values and vl_get_map_table rely on it before
        // touching either.
        h->has_dictionary = 1;
    }
    // One companion source per number column.
    if (source_count - 1 < columns) return refuse(VL_CHECK_COLUMNS, source_count);
    h->columns = static_cast<vl_column*>(vl_calloc(sizeof(vl_column) * size_t(columns + 1)));
    if (!h->columns) return refuse(VL_CHECK_MEMORY, 0);
    // Pairs number columns with sources in key-set order: the first "fwn" entry takes source 1 and
    // offset 1, the next takes source 2, whatever other entries stand between them.
    for (int32_t i = 0; i < n; ++i) {
        if (memcmp(h->keyset[i].kind, "fwn", 3) != 0) continue;
        int c = h->column_count;
        int64_t base = offsets ? offsets[c + 1] : 0;
        if (base < 0) return refuse(VL_CHECK_COLUMNS, c + 1);
        // The reader starts at 0 and the base is kept beside it; collect_values adds it, so
        // passing it here as well would count it twice.
        h->columns[c].io = vl_io_init(&sources[c + 1], 0, 0);
        if (!h->columns[c].io) return refuse(VL_CHECK_COLUMNS, c + 1);
        h->columns[c].type = h->keyset[i].type;
        h->columns[c].base = base;
        // Raised after the reader is open, so that a refusal closes no column that was not opened.
        ++h->column_count;
    }
    // Catches a read that failed during loading without making a loader return an error.
    if (vl_io_failed(io)) return refuse(VL_CHECK_READ, 0);
    return h;
}

// What one vl_query call shares across its rounds. The slot outlives the call; the walk, with its
// error and remaining budget, does not.
struct Search {
    vl_handle* h;
    vl_query_slot* s;
    vl_walk* w;
    int restarted;  // a later round walking from the root again
};

void report(Search* c, int plen, int64_t entry) {
    vl_query_slot* s = c->s;
    char text[VL_TEXT_SIZE];
    // A path that does not convert ends the whole walk through the walk's error, not just this
    // report.
    if (vl_symbols_to_utf8(&c->h->primary, s->path, plen, text, VL_TEXT_SIZE) < 0) {
        vl_walk_fail(c->w, VL_ERR_MALFORMED);
        return;
    }
    if (s->callback) {
        s->callback(s->user_data, text);
        return;
    }
    // Counts the symbols before the separator, or the whole path when there is none. An exact
    // query later compares this with its number of positions.
    int key_length = 0;
    while (key_length < plen && s->path[key_length] != c->h->separator) ++key_length;
    vl_queue_push(&s->queue, text, int(entry), key_length);
}

// Keeps a node at the depth limit for the next round to go on from. Attempts are counted even when
// the table is full, which is how run_round learns that states were lost and the next round must
// start from the root.
void save(Search* c, const vl_cursor* cur, int depth, int plen, int64_t entry, int edited, int swap_pos) {
    vl_query_slot* s = c->s;
    if (s->saved_count < VL_MAX_SAVED) {
        vl_saved_state* st = &s->saved[s->saved_count++];
        // Copies just the used part of the path; the bytes past plen are stale.
        memcpy(st->path, s->path, size_t(plen));
        st->plen = plen;
        st->depth = depth;
        vl_cursor_copy(&st->cur, cur);
        st->entry = entry;
        st->edited = edited;
        st->swap_pos = swap_pos;
    }
    ++s->save_attempts;
}

// Where a walk stands. depth counts key positions used and plen symbols on the path; they differ
// after an edit. entry is the number of stored strings before this node in pre-order, and swap_pos
// is -1 unless half of a swapped pair is still due.
struct Walk {
    int depth, plen;
    int64_t entry;
    int edited, swap_pos, sep_taken, has_sep;
};

void search_node(Search* c, const vl_cursor* cur, const vl_node* n, const Walk& at);

// Takes the walk by value, so siblings start from the parent's state. The path is shared and
// overwritten by each sibling, which is fine because only the first plen symbols count.
void enter(Search* c, const vl_cursor* cur, const vl_node* n, Walk at) {
    // Keeps the write inside the path buffer and also bounds the recursion when nodes form a loop.
    if (at.plen >= VL_MAX_PATH) {
        vl_walk_fail(c->w, VL_ERR_MALFORMED);
        return;
    }
    c->s->path[at.plen] = uint8_t(n->symbol);
    at.has_sep = at.has_sep || n->symbol == c->h->separator;
    ++at.plen;
    search_node(c, cur, n, at);
}

// Reports every stored string of the subtree of n (its symbol on the path at
// plen - 1) in pre-order: the walk below a key's separator once nothing can
// stop it any more (see search_node).
void report_subtree(Search* c, const vl_cursor* cur, const vl_node* n, int plen, int64_t entry) {
    vl_walk* w = c->w;
    if (w->error) return;
    if (n->terminal) report(c, plen, entry);
    vl_cursor ch;
    if (w->error || !vl_cursor_enter(w, cur, n, &ch)) return;
    // Numbers the strings in pre-order: the node's own string comes first if it is terminal, then
    // the children's. For a terminal node at entry 5 whose first child counts 3, the children
    // start at 6 and 9.
    entry += n->terminal ? 1 : 0;
    for (;;) {
        vl_node cn;
        if (!vl_cursor_resolve(w, &ch, &cn)) break;
        if (plen >= VL_MAX_PATH) {
            vl_walk_fail(w, VL_ERR_MALFORMED);
            break;
        }
        c->s->path[plen] = uint8_t(cn.symbol);
        report_subtree(c, &ch, &cn, plen + 1, entry);
        if (w->error) break;
        if (cn.has_record) entry += cn.count;
        if (!vl_cursor_next(w, &ch, &cn)) break;
    }
}

// Depth-first walk from a node whose symbol is on the path; depth counts key positions.
void search_node(Search* c, const vl_cursor* cur, const vl_node* n, const Walk& at) {
    vl_query_slot* s = c->s;
    vl_walk* w = c->w;
    if (w->error) return;
    const int d = at.depth;
    // Remembers whether this call lifted the limit, so that the same call lowers it again and
    // nested calls leave it alone.
    int lifted_here = 0;
    // Once a walk stands right behind a separator at a reporting depth, what follows belongs to a
    // key already matched. The limit is lifted for that subtree, so its strings are reported in
    // this round however long they are.
    if ((d >= s->report_depth || s->callback) && at.plen > 0 && s->path[at.plen - 1] == c->h->separator &&
        !s->limit_lifted) {
        s->limit_lifted = 1;
        lifted_here = 1;
    }
    // Below a separator with the depth limit lifted, past the key and reporting,
    // with no edit left to try, every node is entered and every terminal one
    // reported: the plain walk does just that, with less work per node.
    if (at.has_sep && s->limit_lifted && at.swap_pos < 0 && (at.sep_taken || d >= s->report_depth) &&
        (at.sep_taken || d >= s->kc.positions) && !(s->fuzzy && !at.edited && !at.sep_taken)) {
        report_subtree(c, cur, n, at.plen, at.entry);
        if (lifted_here) s->limit_lifted = 0;
        return;
    }
    // A resumed node is not reported twice: one saved at depth 3 under limit 3 resumes under limit
    // 4, where 3 is below the reporting depth and its children at 4 are the new ones.
    if (d >= s->report_depth || at.sep_taken) {
        if (n->terminal) report(c, at.plen, at.entry);
        if (!s->limit_lifted && d == s->depth_limit) {
            save(c, cur, d, at.plen, at.entry, at.edited, at.swap_pos);
            if (lifted_here) s->limit_lifted = 0;
            return;
        }
    }
    vl_cursor ch;
    if (!w->error && vl_cursor_enter(w, cur, n, &ch)) {
        int64_t entry = at.entry + (n->terminal ? 1 : 0);
        const int npos = s->kc.positions;
        for (;;) {
            vl_node cn;
            if (!vl_cursor_resolve(w, &ch, &cn)) break;
            const int sym = cn.symbol;
            Walk next = at;
            next.entry = entry;
            if (at.swap_pos >= 0) {
                // The second half of a swapped pair matches the earlier position.
                if (at.swap_pos >= npos || vl_kc_contains(&s->kc, at.swap_pos, sym)) {
                    next.depth = d + 1;
                    next.swap_pos = -1;
                    enter(c, &ch, &cn, next);
                }
            } else {
                // A round that starts again from the root does not walk below key
                // separators that earlier rounds reached: their strings are reported.
                const bool seen = c->restarted && sym == c->h->separator && !at.has_sep && d + 1 < s->report_depth;
                // Past the key's last position, or below a separator taken early, any symbol is
                // accepted; before that the symbol must be among the position's alternatives.
                if (!(seen && d + 1 >= npos) && (at.sep_taken || d >= npos || vl_kc_contains(&s->kc, d, sym))) {
                    next.depth = d + 1;
                    enter(c, &ch, &cn, next);
                }
                // Keys that are prefixes of the query: take their separator at any depth.
                if (s->callback && sym == c->h->separator && !at.has_sep && !seen) {
                    Walk taken = next;
                    taken.depth = d + 1;
                    taken.sep_taken = 1;
                    enter(c, &ch, &cn, taken);
                }
                // One edit is allowed per path. Edits begin at positions inside the key, which the
                // first round already covers, and vl_query switches fuzzy off after that round.
                if (s->fuzzy && !at.edited && !at.sep_taken) {
                    Walk edit = next;
                    edit.edited = 1;
                    // For the key "abc" and the stored "axbc", x is no match at position 1, so
                    // depth stays 1 and b is tried there next. The first symbol is not treated as
                    // an extra one.
                    if (d > 0 && d < npos && !vl_kc_contains(&s->kc, d, sym)) {
                        edit.depth = d;  // an extra stored symbol
                        enter(c, &ch, &cn, edit);
                    }
                    // Tests the symbol against the following position, so the last position is
                    // excluded to keep d + 1 inside the key.
                    if (d < npos - 1 && vl_kc_contains(&s->kc, d + 1, sym)) {
                        if (d > 0) {
                            // For the key "abc" and the stored "ac", c matches position 2 while
                            // the walk is at 1, so depth moves on to 3.
                            edit.depth = d + 2;  // a missing key symbol
                            enter(c, &ch, &cn, edit);
                        }
                        edit.depth = d + 1;  // a swapped pair
                        // For the key "abcd" and the stored "acbd", c is taken at depth 1 and
                        // swap_pos becomes 1. The next symbol must then match position 1, and the
                        // walk goes on at depth 3.
                        edit.swap_pos = d;
                        enter(c, &ch, &cn, edit);
                    }
                }
            }
            // Checked before moving on, since the recursion above may have failed or used up the
            // budget.
            if (w->error) break;
            if (cn.has_record) entry += cn.count;
            if (!vl_cursor_next(w, &ch, &cn)) break;
        }
    }
    if (lifted_here) s->limit_lifted = 0;
}

// Walks once at the current depth limit: from the saved nodes when the earlier round kept them
// all, otherwise from the root.
void run_round(Search* c) {
    vl_query_slot* s = c->s;
    if (s->started && s->resumable) {
        // The states are copied out first because search_node saves new ones into s->saved from
        // index 0 while this loop is still reading the old ones.
        vl_saved_state states[VL_MAX_SAVED];
        int count = s->saved_count;
        for (int i = 0; i < count; ++i) {
            const vl_saved_state* from = &s->saved[i];
            vl_saved_state* to = &states[i];
            memcpy(to->path, from->path, size_t(from->plen));
            to->plen = from->plen;
            to->depth = from->depth;
            vl_cursor_copy(&to->cur, &from->cur);
            to->entry = from->entry;
            to->edited = from->edited;
            to->swap_pos = from->swap_pos;
        }
        s->saved_count = 0;
        s->save_attempts = 0;
        for (int i = 0; i < count && !c->w->error; ++i) {
            vl_saved_state* st = &states[i];
            memcpy(s->path, st->path, size_t(st->plen));
            vl_node n;
            if (!vl_cursor_resolve(c->w, &st->cur, &n)) break;
            Walk at{st->depth, st->plen, st->entry, st->edited, st->swap_pos, 0, 0};
            // has_sep is not part of a saved state, so it is worked out again from the path.
            for (int k = 0; k < st->plen; ++k)
                if (st->path[k] == c->h->separator) at.has_sep = 1;
            search_node(c, &st->cur, &n, at);
        }
    } else {
        // Zero in the first round. Later it makes search_node pass over key separators whose
        // strings were already reported.
        c->restarted = s->started;
        s->saved_count = 0;
        s->save_attempts = 0;
        vl_cursor root;
        vl_cursor_root(&root);
        vl_node n;
        if (vl_cursor_resolve(c->w, &root, &n)) search_node(c, &root, &n, Walk{0, 0, 0, 0, -1, 0, 0});
    }
    c->restarted = 0;
    s->started = 1;
    // Exactly VL_MAX_SAVED attempts still fit; one more means a node was dropped and resuming
    // would miss its strings.
    s->resumable = s->save_attempts <= VL_MAX_SAVED;
}

// Readies a slot for a new query; its key storage and queue buffer are kept.
void reset_slot(vl_query_slot* s) {
    s->in_use = 0;
    s->started = 0;
    s->finished = 0;
    s->limit_lifted = 0;
    s->saved_count = 0;
    s->save_attempts = 0;
    s->queue.count = 0;
}

vl_query_slot* take_slot(vl_handle* h, const vl_query_request* q, int* err) {
    // The slot of an earlier query is reused for the new one.
    vl_query_slot* s = nullptr;
    for (int i = 0; i < VL_SLOTS; ++i) {
        if (h->slots[i] && h->slots[i]->in_use) {
            // The same query_id continues the earlier query with its queue and saved nodes. The
            // key is not converted again, so the key, callback and fuzzy setting of the first call
            // stay in force.
            if (h->slots[i]->query_id == q->query_id) return h->slots[i];
            if (s)
                free_slot(h->slots[i]);
            else
                s = h->slots[i];
            h->slots[i] = nullptr;
        }
    }
    if (s) {
        reset_slot(s);
    } else {
        s = static_cast<vl_query_slot*>(vl_calloc(sizeof(vl_query_slot)));
        if (!s) {
            *err = VL_ERR_LIMIT;
            return nullptr;
        }
    }
    *err = vl_convert_charset_map(&h->primary, q, &s->kc);
    // The slot is not in the handle at this point, so freeing it leaves no pointer behind.
    if (*err != VL_OK) {
        free_slot(s);
        return nullptr;
    }
    s->in_use = 1;
    s->query_id = q->query_id;
    // Both start at the key's length, and vl_query raises them together by one after a round.
    s->report_depth = s->depth_limit = s->kc.positions;
    s->fuzzy = q->fuzzy;
    s->user_data = q->user_data;
    s->callback = q->callback;
    s->resumable = 1;
    h->slots[0] = s;
    return s;
}

// Clears the handle's pointer before the slot is freed; the next call with this query_id then
// begins anew.
void drop_slot(vl_handle* h, vl_query_slot* s) {
    for (int i = 0; i < VL_SLOTS; ++i)
        if (h->slots[i] == s) h->slots[i] = nullptr;
    free_slot(s);
}

// Capacity grows from 0 to 4, 8, 16 and so on. On failure the record keeps its old items and does
// not take the new one, so the caller still owns that item's text.
int add_item(vl_result_record* r, int* capacity, vl_result_item item) {
    if (r->item_count == *capacity) {
        int grown_capacity = *capacity ? *capacity * 2 : 4;
        vl_result_item* grown =
            static_cast<vl_result_item*>(vl_calloc(sizeof(vl_result_item) * size_t(grown_capacity)));
        if (!grown) return VL_ERR_LIMIT;
        if (r->items) memcpy(grown, r->items, sizeof(vl_result_item) * size_t(r->item_count));
        vl_free(r->items);
        r->items = grown;
        *capacity = grown_capacity;
    }
    r->items[r->item_count++] = item;
    return VL_OK;
}

// Type 1 is bit 0 and type 32 is bit 31. The range test comes first, so the shift stays between 0
// and 31.
bool in_mask(uint32_t mask, int type) { return type >= 1 && type <= 32 && (mask >> (type - 1)) & 1u; }

// Adds the numbers in column order, then the texts in list order. On an error the items gathered
// so far stay in r for the caller to free.
int collect_values(vl_handle* h, int64_t entry, uint32_t mask, vl_result_record* r) {
    int capacity = 0;
    for (int i = 0; i < h->column_count; ++i) {
        const vl_column& col = h->columns[i];
        if (!in_mask(mask, col.type)) continue;
        // The base is in bytes and is turned into bits before the entry's place is added: base 4
        // and entry 10 give position 62.
        uint32_t v = vl_io_read_bits(col.io, 8 * col.base + 3 * entry, 3);
        if (vl_io_failed(col.io)) return VL_ERR_MALFORMED;
        int rc = add_item(r, &capacity, vl_result_item{VL_ITEM_NUMBER, col.type, v, nullptr, 0});
        if (rc != VL_OK) return rc;
    }
    if (!h->has_dictionary) return VL_OK;
    vl_intvector* list = vl_intvector_new();
    if (!list) return VL_ERR_LIMIT;
    int rc = vl_value_lists_read(&h->lists, h->io, entry, list);
    // One budget serves the whole list, so a long list cannot multiply the work allowed.
    vl_walk w{&h->dictionary, 0, vl_walk_budget(&h->dictionary)};
    for (int i = 0; rc == VL_OK && i < list->now; ++i) {
        uint8_t syms[VL_MAX_PATH + 1];
        int len = vl_string_by_rank(&w, list->items[i], syms, VL_MAX_PATH);
        // A symbol takes at most three UTF-8 bytes, plus one byte for the terminator.
        char text[3 * VL_MAX_PATH + 1];
        int bytes = len < 0 ? -1 : vl_symbols_to_utf8(&h->dictionary, syms, len, text, sizeof(text));
        // An empty string is refused as well, because the last byte is needed as the type.
        if (bytes < 1) {
            rc = w.error ? w.error : VL_ERR_MALFORMED;
            break;
        }
        // The type is the string's last byte: "abc" followed by byte 5 is the text "abc" of type
        // 5. The cast keeps bytes above 127 from turning negative.
        int type = uint8_t(text[bytes - 1]);
        if (!in_mask(mask, type)) continue;
        char* copy = static_cast<char*>(vl_calloc(size_t(bytes)));
        if (!copy) {
            rc = VL_ERR_LIMIT;
            break;
        }
        memcpy(copy, text, size_t(bytes - 1));
        rc = add_item(r, &capacity, vl_result_item{VL_ITEM_TEXT, type, 0, copy, bytes - 1});
        // The record takes over the copy only when add_item succeeds.
        if (rc != VL_OK) vl_free(copy);
    }
    vl_intvector_free(list);
    return rc;
}
}  // namespace

extern "C" {

vl_handle* vl_open_with_options(vl_data_source* sources, const int64_t* offsets, int source_count,
                                const vl_open_options* options, vl_open_error* error) {
    return open_file(sources, offsets, source_count, options, error);
}

vl_handle* vl_open_with_offsets(vl_data_source* sources, const int64_t* offsets, int source_count) {
    return open_file(sources, offsets, source_count, nullptr, nullptr);
}

// Refuses a file with number columns even when enough sources are given; such a file needs one of
// the two calls above.
vl_handle* vl_open(vl_data_source* sources, int source_count) {
    vl_handle* h = open_file(sources, nullptr, source_count, nullptr, nullptr);
    if (h && h->column_count > 0) {
        free_handle(h);
        return nullptr;
    }
    return h;
}

int vl_close(vl_handle* handle) {
    if (handle) free_handle(handle);
    return 0;
}

// The caller owns the returned vector. Null stands for a file without a dictionary as well as for
// a failed read.
vl_intvector* vl_get_map_table(vl_handle* h, int entry) {
    if (!h || !h->has_dictionary) return nullptr;
    vl_intvector* v = vl_intvector_new();
    if (!v) return nullptr;
    // A failure left over from an earlier call would otherwise be taken for one of this read.
    vl_io_clear_failed(h->io);
    if (vl_value_lists_read(&h->lists, h->io, entry, v) != VL_OK) {
        vl_intvector_free(v);
        return nullptr;
    }
    return v;
}

// Returns how many leading characters of the key some stored string begins with: with "abc" stored
// and "abd" asked, 2. A character counts once its last symbol is matched, so a half-matched UTF-8
// sequence adds nothing.
int vl_prefix_length(vl_handle* h, const uint16_t* key, int length) {
    if (!h || length < 0 || (length > 0 && !key)) return VL_ERR_ARGUMENT;
    const vl_automaton* a = &h->primary;
    vl_io_clear_failed(h->io);
    vl_walk w{a, 0, vl_walk_budget(a)};
    vl_cursor cur;
    vl_cursor_root(&cur);
    vl_node n;
    if (!vl_cursor_resolve(&w, &cur, &n)) return w.error ? w.error : VL_ERR_MALFORMED;
    for (int i = 0; i < length; ++i) {
        // The character's symbols: its UTF-8 bytes, or its place in the (sorted) map.
        int symbols[3];
        int count = 1;
        if (a->symbol_count == 256) {
            char bytes[3];
            count = vl_utf8_encode(key[i], bytes);
            for (int k = 0; k < count; ++k) symbols[k] = uint8_t(bytes[k]);
        } else {
            int lo = 0, hi = a->symbol_count;
            // Finds the first map entry not below the character; lo ends at symbol_count when
            // there is none, hence the range test before the comparison.
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (a->charmap[mid] < key[i])
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo >= a->symbol_count || a->charmap[lo] != key[i]) return i;  // one outside it begins nothing
            symbols[0] = lo;
        }
        for (int k = 0; k < count; ++k) {
            vl_cursor child;
            if (!vl_cursor_enter(&w, &cur, &n, &child)) return w.error ? w.error : i;
            for (;;) {
                vl_node cn;
                if (!vl_cursor_resolve(&w, &child, &cn)) return w.error ? w.error : VL_ERR_MALFORMED;
                if (cn.symbol == symbols[k]) {
                    // The matched child becomes the node whose children the next symbol is looked
                    // for in.
                    vl_cursor_copy(&cur, &child);
                    n = cn;
                    break;
                }
                if (!vl_cursor_next(&w, &child, &cn)) return w.error ? w.error : i;
            }
        }
    }
    return length;
}

// Answers in rounds and hands out at most max_results records per call. Strings left over stay
// queued in the slot, so a repeated call with the same query_id delivers the next ones.
int vl_query(vl_handle* h, const vl_query_request* q, vl_query_result* result) {
    if (!result) return VL_ERR_ARGUMENT;
    // Set before the other checks, so a refused or failed query leaves a count of 0.
    result->count = 0;
    if (!h || !q || q->max_results < 0 || (q->max_results > 0 && !result->records && !q->callback))
        return VL_ERR_ARGUMENT;
    int err = VL_OK;
    vl_query_slot* s = take_slot(h, q, &err);
    if (!s) return err;
    vl_io_clear_failed(h->io);
    const int64_t budget = vl_walk_budget(&h->primary);
    vl_walk w{&h->primary, 0, budget};
    Search c{h, s, &w, 0};
    // Strings still queued from the last call are counted first, so no round runs when they
    // already suffice.
    while (!s->finished && s->queue.count < q->max_results && s->report_depth < VL_MAX_POSITIONS) {
        run_round(&c);
        if (w.error) break;
        // A key of 2 positions meets its separator at depth 3, so an exact query needs the round
        // after the first and can stop there.
        if (q->exact && s->report_depth > s->kc.positions) {
            s->finished = 1;
            break;
        }
        ++s->report_depth;
        ++s->depth_limit;
        s->fuzzy = 0;
        // With no node kept at the limit, there is nothing deeper left to find.
        if (s->resumable && s->saved_count == 0) s->finished = 1;  // nothing below to resume
    }
    // The budget can end below zero, and is then counted as fully spent.
    h->last_query_reads = budget - (w.budget < 0 ? 0 : w.budget);
    if (w.error) {
        drop_slot(h, s);
        return w.error;
    }
    if (q->exact) {
        int kept = 0;
        // The second round also reaches longer keys: for a query of 2 positions, a stored key of 3
        // symbols is dropped here.
        for (int i = 0; i < s->queue.count; ++i)
            if (s->queue.items[i].key_length <= s->kc.positions) s->queue.items[kept++] = s->queue.items[i];
        s->queue.count = kept;
    }
    int n = s->queue.count < q->max_results ? s->queue.count : q->max_results;
    for (int i = 0; i < n; ++i) {
        vl_result_record* r = &result->records[i];
        memcpy(r->text, s->queue.items[i].text, VL_TEXT_SIZE);
        r->entry = s->queue.items[i].entry;
        r->item_count = 0;
        r->items = nullptr;
        int rc = collect_values(h, r->entry, q->type_mask, r);
        if (rc != VL_OK) {
            // Includes record i, which may hold some items already. The count is still 0, so the
            // caller will not look at these records.
            for (int k = 0; k <= i; ++k) vl_free_items(&result->records[k]);
            drop_slot(h, s);
            return rc;
        }
    }
    // Moves the rest to the front for the next call: of 10 queued with max_results 4, 4 go out and
    // 6 remain. The ranges can overlap, hence memmove.
    if (n > 0) memmove(s->queue.items, s->queue.items + n, sizeof(vl_queued) * size_t(s->queue.count - n));
    s->queue.count -= n;
    result->count = n;
    return VL_OK;
}

}  // extern "C"
