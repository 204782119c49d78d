/*
 * Rebuilds lost RTP packets with a systematic erasure code over GF(256): k source packets gain n -
 * k repair packets, and any k of the n restore the group. FecCode makes the coefficient matrix and
 * does the arithmetic for both directions. FecEncoder gathers k consecutive packets of one length
 * and payload type and emits their repairs. FecDecoder keeps sources and repairs in two rings
 * ordered by sequence number, and each arriving source may trigger one repair attempt. Buffers are
 * sized up front and reused, so packets handed to the outputs lie in memory that later work
 * overwrites.
 */
#include "platform/sip/Fec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace platform {

namespace {

// Arithmetic tables: addition is XOR, and multiplication adds logarithms. Row 0 and column 0 of
// mul keep their initial zeros, since zero has no logarithm.
struct Gf {
    std::array<uint8_t, 510> exp{};
    std::array<int, 256> log{};
    std::array<uint8_t, 256> inverse{};
    std::vector<uint8_t> mul;  // 256 x 256

    Gf() : mul(256 * 256) {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[size_t(i)] = uint8_t(x);
            log[size_t(x)] = i;
            x <<= 1;
            // Doubling past eight bits is reduced back into a byte: 0x80 becomes 0x100, then 0x1D.
            if (x & 0x100) x ^= 0x11D;
        }
        // The second copy of the powers spares a modulo: two logarithms add up to at most 508,
        // still inside the table.
        for (int i = 255; i < 510; ++i) exp[size_t(i)] = exp[size_t(i - 255)];
        log[0] = 255;
        inverse[0] = 0;
        // The logarithms of a value and its inverse add up to 255, the exponent at which the
        // powers return to 1.
        for (int a = 1; a < 256; ++a) inverse[size_t(a)] = exp[size_t(255 - log[size_t(a)])];
        for (int a = 1; a < 256; ++a)
            for (int b = 1; b < 256; ++b) mul[size_t(a * 256 + b)] = exp[size_t(log[size_t(a)] + log[size_t(b)])];
    }
    uint8_t times(uint8_t a, uint8_t b) const { return mul[size_t(a) * 256 + b]; }
    // dst += c * src over `size` bytes.
    void addMul(uint8_t* dst, const uint8_t* src, uint8_t c, size_t size) const {
        if (c == 0) return;
        // One row holds every product of c, so each byte costs one lookup and one XOR.
        const uint8_t* row = &mul[size_t(c) * 256];
        for (size_t i = 0; i < size; ++i) dst[i] ^= row[src[i]];
    }
};

const Gf& gf() {
    static const Gf tables;
    return tables;
}

// Inverts the k x k matrix `m` in place (Gauss-Jordan with full pivoting); the three
// index arrays hold at least k entries.
bool invert(uint8_t* m, int k, int* rowOf, int* colOf, int* pivoted) {
    const Gf& g = gf();
    auto at = [&](int r, int c) -> uint8_t& { return m[size_t(r) * size_t(k) + size_t(c)]; };
    std::fill(pivoted, pivoted + k, 0);
    for (int step = 0; step < k; ++step) {
        int pr = -1, pc = -1;
        // Takes the first nonzero entry whose row and column are both unused. Any nonzero pivot
        // will do, as this arithmetic is exact and has no rounding.
        for (int r = 0; r < k && pr < 0; ++r) {
            if (pivoted[size_t(r)]) continue;
            for (int c = 0; c < k; ++c)
                if (!pivoted[size_t(c)] && at(r, c) != 0) {
                    pr = r;
                    pc = c;
                    break;
                }
        }
        if (pc < 0) return false;  // singular
        pivoted[size_t(pc)] = 1;
        // Moves the pivot onto the diagonal; the swap is noted in rowOf and colOf for the last
        // loop.
        if (pr != pc)
            for (int c = 0; c < k; ++c) std::swap(at(pr, c), at(pc, c));
        rowOf[size_t(step)] = pr;
        colOf[size_t(step)] = pc;
        uint8_t p = at(pc, pc);
        uint8_t inv = g.inverse[p];
        // Writing 1 before scaling leaves the pivot's inverse in this cell, so the inverse grows
        // in the matrix's own storage. The zero written into the other rows below serves the same
        // purpose.
        at(pc, pc) = 1;
        for (int c = 0; c < k; ++c) at(pc, c) = g.times(at(pc, c), inv);
        for (int r = 0; r < k; ++r) {
            if (r == pc) continue;
            uint8_t f = at(r, pc);
            if (f == 0) continue;
            at(r, pc) = 0;
            for (int c = 0; c < k; ++c) at(r, c) ^= g.times(f, at(pc, c));
        }
    }
    // A row swap in the input is a column swap in the inverse; they are undone in reverse order.
    for (int step = k - 1; step >= 0; --step) {
        int r = rowOf[size_t(step)], c = colOf[size_t(step)];
        if (r != c)
            for (int i = 0; i < k; ++i) std::swap(at(i, r), at(i, c));
    }
    return true;
}

// Reads the big-endian RTP sequence number; the packet must have at least 4 bytes.
uint16_t seqOf(std::string_view p) { return uint16_t((uint8_t(p[2]) << 8) | uint8_t(p[3])); }

}  // namespace

FecCode::FecCode(int k, int n) : k_(k), n_(n), matrix_(size_t(n) * size_t(k)) {}

std::unique_ptr<FecCode> FecCode::create(int k, int n) {
    // The field has 256 elements and each row needs its own, which limits n to 256.
    if (k < 1 || n <= k || n > 256) return nullptr;
    const Gf& g = gf();
    std::unique_ptr<FecCode> code(new FecCode(k, n));
    std::vector<uint8_t> tmp(size_t(n) * size_t(k), 0);
    tmp[0] = 1;
    // Row r + 1 holds the powers of one field element, and row 0 stands for the element zero.
    // Distinct elements make any k rows independent, which is what lets any k packets restore a
    // group.
    for (int r = 0; r < n - 1; ++r)
        for (int c = 0; c < k; ++c) tmp[size_t(r + 1) * size_t(k) + size_t(c)] = g.exp[size_t((r * c) % 255)];
    std::vector<uint8_t> top(tmp.begin(), tmp.begin() + k * k);
    std::vector<int> rowOf(static_cast<size_t>(k)), colOf(static_cast<size_t>(k)), pivoted(static_cast<size_t>(k));
    if (!invert(top.data(), k, rowOf.data(), colOf.data(), pivoted.data())) return nullptr;
    auto& m = code->matrix_;
    for (int r = 0; r < k; ++r) m[size_t(r) * size_t(k) + size_t(r)] = 1;
    // Multiplying by the inverse of the top k rows turns those rows into the identity, so sources
    // travel unchanged, while any k rows remain independent.
    for (int r = k; r < n; ++r)
        for (int c = 0; c < k; ++c) {
            uint8_t sum = 0;
            for (int j = 0; j < k; ++j)
                sum ^= g.times(tmp[size_t(r) * size_t(k) + size_t(j)], top[size_t(j) * size_t(k) + size_t(c)]);
            m[size_t(r) * size_t(k) + size_t(c)] = sum;
        }
    return code;
}

void FecCode::encode(const std::vector<const uint8_t*>& sources, uint8_t* out, int index, size_t size) const {
    // Indexes below k are the sources themselves; from k to n - 1 they are repairs, and from n
    // upwards the output is all zeros.
    if (index < k_) {
        std::copy(sources[size_t(index)], sources[size_t(index)] + size, out);
        return;
    }
    std::fill(out, out + size, 0);
    if (index >= n_) return;
    for (int j = 0; j < k_; ++j) gf().addMul(out, sources[size_t(j)], coefficient(index, j), size);
}

// Repeated calls with the same k and no larger size allocate nothing, so a Scratch kept between
// decodes avoids allocation per group.
void FecCode::Scratch::reserve(int k, size_t size) {
    const size_t n = size_t(k);
    placed.resize(n);
    rows.resize(n);
    rowOf.resize(n);
    colOf.resize(n);
    pivoted.resize(n);
    repairs.reserve(n);
    matrix.resize(n * n);
    rebuilt.resize(n);
    for (auto& r : rebuilt) r.reserve(size);
}

bool FecCode::decode(std::vector<std::vector<uint8_t>>& packets, std::vector<int> indexes, size_t size) const {
    const size_t k = size_t(k_);
    // Exactly k packets are needed, each at least size bytes long; indexes[i] tells which packet
    // of the group packets[i] is.
    if (packets.size() != k || indexes.size() != k) return false;
    for (const auto& p : packets)
        if (p.size() < size) return false;
    std::vector<uint8_t*> pointers;
    for (auto& p : packets) pointers.push_back(p.data());
    Scratch scratch;
    scratch.reserve(k_, size);
    if (!decode(pointers.data(), indexes.data(), size, scratch)) return false;
    // The pointers now stand in source order but still point into the old vectors, so the bytes
    // are copied out before those are replaced.
    std::vector<std::vector<uint8_t>> placed;
    for (uint8_t* p : pointers) placed.emplace_back(p, p + size);
    packets = std::move(placed);
    return true;
}

// Restores the k sources in place and reorders the pointers to source order. Each false return
// comes before the first write to a packet. With k = 4 and indexes {0, 5, 3, 1}, repair 5 fills
// position 2, source 2 is rebuilt in its buffer, and the pointers come back as packets 0, 3, 1, 2.
bool FecCode::decode(uint8_t** packets, const int* indexes, size_t size, Scratch& s) const {
    const size_t k = size_t(k_);
    s.reserve(k_, size);
    // Sources to their own positions; repairs fill the gaps in order.
    std::fill(s.rows.begin(), s.rows.end(), -1);
    s.repairs.clear();
    for (size_t i = 0; i < k; ++i) {
        int idx = indexes[i];
        if (idx < 0 || idx >= n_) return false;
        if (idx < k_) {
            // A duplicate would leave fewer than k independent rows; repairs are checked for the
            // same reason below.
            if (s.rows[size_t(idx)] >= 0) return false;
            s.rows[size_t(idx)] = idx;
            s.placed[size_t(idx)] = packets[i];
        } else {
            for (size_t j = 0; j < i; ++j)
                if (indexes[j] == idx) return false;
            s.repairs.push_back(i);
        }
    }
    // There are as many gaps as repairs, because k distinct packets fill k positions.
    size_t next = 0;
    for (size_t pos = 0; pos < k; ++pos) {
        if (s.rows[pos] >= 0) continue;
        s.rows[pos] = indexes[s.repairs[next]];
        s.placed[pos] = packets[s.repairs[next]];
        ++next;
    }
    for (size_t r = 0; r < k; ++r)
        for (size_t c = 0; c < k; ++c) s.matrix[r * k + c] = coefficient(s.rows[r], int(c));
    if (!invert(s.matrix.data(), k_, s.rowOf.data(), s.colOf.data(), s.pivoted.data())) return false;
    // Only missing sources are computed. They go to separate buffers first, since each one reads
    // all the placed packets, repairs included.
    for (size_t r = 0; r < k; ++r) {
        if (s.rows[r] < k_) continue;
        s.rebuilt[r].assign(size, 0);
        for (size_t c = 0; c < k; ++c) gf().addMul(s.rebuilt[r].data(), s.placed[c], s.matrix[r * k + c], size);
    }
    // The rebuilt rows go back into the buffers that carried repairs.
    for (size_t r = 0; r < k; ++r)
        if (s.rows[r] >= k_) std::copy(s.rebuilt[r].begin(), s.rebuilt[r].begin() + long(size), s.placed[r]);
    for (size_t i = 0; i < k; ++i) packets[i] = s.placed[i];
    return true;
}

std::string fecAttributeValue(int n, int k) {
    char buf[64];
    snprintf(buf, sizeof buf, " encoding-id=5; ss-fssi=n:%d,k:%d", n, k);
    return buf;
}

std::optional<FecParams> fecParamsFromSdp(const std::string& sdp) {
    const std::string name = "a=fec-repair-flow:";
    size_t at = sdp.find(name);
    if (at == std::string::npos) return std::nullopt;
    size_t end = sdp.find_first_of("\r\n", at);
    std::string value =
        sdp.substr(at + name.size(), end == std::string::npos ? std::string::npos : end - at - name.size());
    // Bounds the text given to sscanf; a longer value counts as no offer.
    if (value.size() >= 128) return std::nullopt;
    int n = 0, k = 0;
    // Both numbers must parse: "n:7,k:5" gives n = 7 and k = 5. The leading space in the format
    // matches any white space or none.
    if (sscanf(value.c_str(), " encoding-id=5; ss-fssi=n:%d,k:%d", &n, &k) != 2) return std::nullopt;
    if (k < 1 || n <= k) return std::nullopt;
    return FecParams{true, n, k};
}

FecEncoder::FecEncoder(std::unique_ptr<FecCode> code, Output output)
    : code_(std::move(code)), output_(std::move(output)), slots_(size_t(code_->k())), sources_(size_t(code_->k())) {
    for (auto& slot : slots_) slot.reserve(kSlotSize);
    repair_.reserve(kSlotSize + 16);
    std::random_device rd;
    // Repairs have their own numbering, from a random start below 7000.
    repairSeq_ = uint16_t(rd() % 7000);
}

std::unique_ptr<FecEncoder> FecEncoder::create(int n, int k, Output output) {
    auto code = FecCode::create(k, n);
    if (!code) return nullptr;
    return std::unique_ptr<FecEncoder>(new FecEncoder(std::move(code), std::move(output)));
}

// Collects a group and, at its k-th packet, emits n - k repairs. Each has a 12-byte RTP header,
// the group's first sequence number, a zero byte, the repair's index and then the coded bytes.
// What is coded is the whole source packet, RTP header included.
void FecEncoder::put(std::string_view packet) {
    auto abandon = [this] {
        count_ = 0;
        last_ = -1;
    };
    if (packet.size() < 12 || packet.size() > kSlotSize) {
        abandon();
        return;
    }
    int s = seqOf(packet);
    int pt = uint8_t(packet[1]) & 0x7f;
    // A gap, another length or another payload type drops the partial group, and this packet then
    // becomes the first of a new one. The mask lets 0 follow 65535.
    if (count_ > 0 && (s != ((last_ + 1) & 0xffff) || packet.size() != length_ || pt != payloadType_)) abandon();
    slots_[size_t(count_)].assign(packet.begin(), packet.end());
    ++count_;
    last_ = s;
    length_ = packet.size();
    payloadType_ = pt;
    const int k = code_->k(), n = code_->n();
    if (count_ < k) return;
    for (size_t j = 0; j < slots_.size(); ++j) sources_[j] = slots_[j].data();
    std::string& out = repair_;
    out.assign(16 + length_, '\0');
    // Wraps with the sequence numbers: k = 5 and a last packet 2 give 65534.
    uint16_t base = uint16_t(s - k + 1);
    for (int i = k; i < n; ++i) {
        code_->encode(sources_, reinterpret_cast<uint8_t*>(out.data()) + 16, i, length_);
        out[0] = char(0x80);
        out[1] = char(kPayloadType);
        out[2] = char(repairSeq_ >> 8);
        out[3] = char(repairSeq_ & 0xff);
        ++repairSeq_;
        std::copy(packet.begin() + 4, packet.begin() + 12, out.begin() + 4);  // timestamp, SSRC
        out[12] = char(base >> 8);
        out[13] = char(base & 0xff);
        out[14] = 0;
        out[15] = char(i - k);
        output_(out);
    }
    // Groups never overlap; the next packet starts a fresh one.
    abandon();
}

FecDecoder::Ring::Ring(size_t capacity, size_t size) : slots(capacity), full(capacity, false), slotSize(size) {
    for (auto& slot : slots) slot.reserve(size);
}

void FecDecoder::Ring::clear() {
    head = 0;
    base = -1;
    used = 0;
    std::fill(full.begin(), full.end(), false);
}

// Lets the oldest position go, whether filled or empty, and moves base with it, so head always
// stands for sequence number base.
void FecDecoder::Ring::advance() {
    if (full[head]) {
        full[head] = false;
        --used;
    }
    head = (head + 1) % slots.size();
    if (base >= 0) base = (base + 1) & 0xffff;
}

// Stores a packet at its distance from base, leaving empty slots for missing numbers.
void FecDecoder::Ring::put(uint16_t s, std::string_view packet) {
    if (packet.size() > slotSize) return;
    if (base < 0) {
        head = 0;
        base = s;
    } else if (s < base) {
        // With base at 5000, packet 4500 is dropped as late, while 3000 empties the ring and
        // starts it anew.
        if (base - s < 1000) return;  // late
        clear();                      // the peer restarted its numbering
        base = s;
    }
    size_t d = size_t(s - base);
    // A jump beyond the ring's span cannot be placed, so everything held is discarded.
    if (d >= slots.size()) {
        clear();
        base = s;
        d = 0;
    }
    size_t slot = (head + d) % slots.size();
    slots[slot].assign(packet.begin(), packet.end());
    // A duplicate overwrites its slot without being counted twice.
    if (!full[slot]) {
        full[slot] = true;
        ++used;
    }
}

FecDecoder::FecDecoder(std::unique_ptr<FecCode> code, Output output)
    : code_(std::move(code)),
      output_(std::move(output)),
      sources_(kSourceRing, FecEncoder::kSlotSize),
      repairs_(kRepairRing, FecEncoder::kSlotSize + 16) {
    const int k = code_->k();
    // Room for a full group plus a full repair ring; tryRepair uses this capacity as its limit, so
    // got never reallocates.
    got_.reserve(size_t(k) + kRepairRing);
    work_.assign(size_t(k), std::vector<uint8_t>(FecEncoder::kSlotSize));
    packets_.resize(size_t(k));
    indexes_.resize(size_t(k));
    present_.resize(size_t(k));
    scratch_.reserve(k, FecEncoder::kSlotSize);
}

std::unique_ptr<FecDecoder> FecDecoder::create(int n, int k, Output output) {
    if (n > kMaxGroup) return nullptr;
    auto code = FecCode::create(k, n);
    if (!code) return nullptr;
    return std::unique_ptr<FecDecoder>(new FecDecoder(std::move(code), std::move(output)));
}

void FecDecoder::putRepair(std::string_view packet) {
    if (packet.size() < 16 + 12) return;
    // Keeps k plus this byte below n, the range that decode accepts.
    if (uint8_t(packet[15]) >= code_->n() - code_->k()) return;
    repairs_.put(seqOf(packet), packet);
}

void FecDecoder::putSource(std::string_view packet) {
    if (packet.size() < 12) return;
    sources_.put(seqOf(packet), packet);
    tryRepair();
}

void FecDecoder::tryRepair() {
    const int k = code_->k();
    // Waiting for kHoldBack sources beyond k gives reordered packets time to arrive before a group
    // is judged.
    if (sources_.used < size_t(k) + kHoldBack || repairs_.used == 0) return;
    // The oldest repair packet (every walk is bounded by its ring).
    for (size_t i = 0; i < repairs_.slots.size() && !repairs_.full[repairs_.head]; ++i) repairs_.advance();
    if (!repairs_.full[repairs_.head]) return;
    const std::string& first = repairs_.slots[repairs_.head];
    uint16_t b = uint16_t((uint8_t(first[12]) << 8) | uint8_t(first[13]));
    // The group's length is the repair's, less its own header.
    size_t length = first.size() - 16;

    std::vector<Got>& got = got_;
    got.clear();
    int sourcesGot = 0;
    // The signed 16-bit distance copes with wrapping: base 65534 and group start 3 give 5.
    int diff = int16_t(uint16_t(b - uint16_t(sources_.base)));
    if (diff >= 0) {
        if (size_t(diff) >= sources_.slots.size()) {
            sources_.clear();
            sources_.base = b;
        } else {
            for (int i = 0; i < diff; ++i) sources_.advance();
        }
    }
    // Slots let go below keep their bytes until the next put, after this decode.
    int count = diff >= 0 ? k : k + diff;
    // With base 100 and group start 97, diff is -3: the first three sources are gone and k - 3
    // remain, starting at index 3. If the whole group has passed, count is zero or less and no
    // source is read.
    int firstIndex = diff >= 0 ? 0 : -diff;
    bool oneLength = true;
    for (int i = 0; i < count; ++i) {
        if (sources_.full[sources_.head]) {
            const std::string& p = sources_.slots[sources_.head];
            if (p.size() != length) oneLength = false;
            got.push_back({p.data(), firstIndex + i});
            ++sourcesGot;
        }
        // The group's slots are released whether or not the repair succeeds, so each group gets
        // one attempt.
        sources_.advance();
    }
    for (size_t i = 0; i < repairs_.slots.size() && repairs_.used > 0; ++i) {
        if (!repairs_.full[repairs_.head]) {
            repairs_.advance();
            continue;
        }
        const std::string& r = repairs_.slots[repairs_.head];
        // The first repair of another group stays in the ring for a later call.
        if (uint16_t((uint8_t(r[12]) << 8) | uint8_t(r[13])) != b) break;
        if (r.size() - 16 == length && got.size() < got.capacity()) got.push_back({r.data() + 16, k + uint8_t(r[15])});
        repairs_.advance();
    }
    // Too few packets to solve the group, or nothing missing from it.
    if (int(got.size()) < k || sourcesGot == k) return;
    if (!oneLength) return;  // not one group of one length
    std::fill(present_.begin(), present_.end(), false);
    // Sources come first in got, so repairs only fill up the count to k. The copies are needed
    // because decode overwrites its buffers.
    for (int i = 0; i < k; ++i) {
        auto& buffer = work_[size_t(i)];
        std::copy(got[size_t(i)].data, got[size_t(i)].data + length, buffer.begin());
        packets_[size_t(i)] = buffer.data();
        indexes_[size_t(i)] = got[size_t(i)].index;
        if (got[size_t(i)].index < k) present_[size_t(got[size_t(i)].index)] = true;
    }
    if (!code_->decode(packets_.data(), indexes_.data(), length, scratch_)) return;
    // After decoding, position i holds source i. With k = 5 and source 2 lost, indexes {0, 1, 3,
    // 4, 5} lead to one output, packets_[2].
    for (int i = 0; i < k; ++i) {
        if (present_[size_t(i)]) continue;
        ++repaired_;
        output_(std::string_view(reinterpret_cast<const char*>(packets_[size_t(i)]), length));
    }
}

}  // namespace platform
