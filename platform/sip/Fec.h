#pragma once
// Forward error correction for a voice stream: after every k consecutive RTP packets the
// sender sends n − k repair packets (payload type 102) from which the receiver rebuilds
// any missing packets of the group as long as k of the n arrive. The erasure code is
// the Vandermonde-matrix code over GF(2^8) (primitive polynomial 0x11D).
//
// Repair packet: RTP header (0x80, payload type 102, the repair flow's own sequence,
// timestamp and SSRC of the group's last packet), base sequence (2 bytes), 0, repair
// index, then the repair data, as long as the group's packets.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The code for k of n (1 <= k < n <= 256).
class FecCode {
public:
    static std::unique_ptr<FecCode> create(int k, int n);
    int k() const { return k_; }
    int n() const { return n_; }
    // Row `index` (k <= index < n) over the k sources, each `size` bytes.
    void encode(const std::vector<const uint8_t*>& sources, uint8_t* out, int index, size_t size) const;
    // `packets` holds k buffers of `size` bytes carrying rows `indexes`; afterwards
    // packets[i] holds source i. False for a duplicate or bad index or a singular matrix.
    [[nodiscard]] bool decode(std::vector<std::vector<uint8_t>>& packets, std::vector<int> indexes, size_t size) const;
    // The same over k writable buffers of at least `size` bytes, reordering the pointers,
    // with working room made once (nothing allocated once it has grown to k).
    struct Scratch {
        std::vector<uint8_t*> placed;
        std::vector<int> rows, rowOf, colOf, pivoted;
        std::vector<size_t> repairs;
        std::vector<uint8_t> matrix;
        std::vector<std::vector<uint8_t>> rebuilt;
        void reserve(int k, size_t size);
    };
    [[nodiscard]] bool decode(uint8_t** packets, const int* indexes, size_t size, Scratch& scratch) const;
    uint8_t coefficient(int row, int col) const { return matrix_[size_t(row) * size_t(k_) + size_t(col)]; }

private:
    FecCode(int k, int n);
    int k_, n_;
    std::vector<uint8_t> matrix_;  // n x k; top k rows the identity
};

struct FecParams {
    bool enabled = false;
    int n = 7;  // packets per group, sources and repairs
    int k = 5;  // sources per group
};

// The media attribute's value (" encoding-id=5; ss-fssi=n:%d,k:%d") and its reading from
// an SDP: nullopt when absent, too long, malformed, k < 1 or n <= k.
std::string fecAttributeValue(int n, int k);
std::optional<FecParams> fecParamsFromSdp(const std::string& sdp);

class FecEncoder {
public:
    using Output = std::function<void(std::string_view packet)>;
    static constexpr int kPayloadType = 102;
    static constexpr size_t kSlotSize = 320;
    // Nothing when the code cannot be made.
    static std::unique_ptr<FecEncoder> create(int n, int k, Output output);
    // Puts one sent RTP packet (header and payload). A group is k consecutive sequence
    // numbers of one payload type and one length; anything else starts a new group.
    void put(std::string_view packet);

private:
    FecEncoder(std::unique_ptr<FecCode> code, Output output);
    std::unique_ptr<FecCode> code_;
    Output output_;
    std::vector<std::vector<uint8_t>> slots_;
    std::vector<const uint8_t*> sources_;
    std::string repair_;
    int count_ = 0;
    int last_ = -1;
    size_t length_ = 0;
    int payloadType_ = -1;
    uint16_t repairSeq_;
};

class FecDecoder {
public:
    using Output = std::function<void(std::string_view rebuilt)>;
    static constexpr size_t kSourceRing = 100, kRepairRing = 50, kHoldBack = 2;
    static constexpr int kMaxGroup = 10;
    // Nothing when n is above kMaxGroup or the code cannot be made.
    static std::unique_ptr<FecDecoder> create(int n, int k, Output output);
    void putSource(std::string_view packet);
    void putRepair(std::string_view packet);
    int repaired() const { return repaired_; }

    struct Ring {
        explicit Ring(size_t capacity, size_t slotSize);
        size_t head = 0;
        long base = -1;
        size_t used = 0;
        std::vector<std::string> slots;
        std::vector<bool> full;
        size_t slotSize;
        void put(uint16_t seq, std::string_view packet);
        void clear();
        // Frees the head slot and moves on by one.
        void advance();
    };
    const Ring& sources() const { return sources_; }
    const Ring& repairs() const { return repairs_; }

private:
    FecDecoder(std::unique_ptr<FecCode> code, Output output);
    void tryRepair();
    std::unique_ptr<FecCode> code_;
    Output output_;
    Ring sources_, repairs_;
    int repaired_ = 0;
    // Working room of a decode, made at creation.
    struct Got {
        const char* data;
        int index;
    };
    std::vector<Got> got_;
    std::vector<std::vector<uint8_t>> work_;
    std::vector<uint8_t*> packets_;
    std::vector<int> indexes_;
    std::vector<bool> present_;
    FecCode::Scratch scratch_;
};

}  // namespace platform
