// The page cache: at most 80 resident pages of 256 bytes, pages read again move
// to the second list, evicted pages leave ghosts that steer later reads.
#include "VellumTestSupport.h"

#include <random>
#include <unistd.h>

using namespace vellum_test;

namespace {

class PageCacheTest : public ::testing::Test {
protected:
    PageCacheTest() : bytes_(256 * 300) {
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = uint8_t(i * 7 + i / 256);
        f_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
        source_ = vl_data_source{VL_SOURCE_STREAM, 0, int64_t(bytes_.size()), f_, nullptr, 0};
        io_ = vl_io_init(&source_, 0, 1);
    }
    ~PageCacheTest() override {
        vl_io_deinit(io_);
        fclose(f_);
    }
    void readPage(int64_t page) {
        uint8_t b = 0;
        ASSERT_EQ(VL_OK, vl_io_read_bytes(io_, &b, 1, page * 256 + 3));
        ASSERT_EQ(b, bytes_[size_t(page * 256 + 3)]);
    }
    std::vector<int64_t> list(int which) {
        std::vector<int64_t> pages(200);
        int n = vl_io_cache_list(vl_io_get_cache(io_), which, pages.data(), 200);
        pages.resize(size_t(n));
        return pages;
    }
    std::vector<uint8_t> bytes_;
    FILE* f_;
    vl_data_source source_;
    vl_io* io_;
};

std::vector<int64_t> range(int64_t from, int64_t to) {  // from down to `to`, inclusive
    std::vector<int64_t> r;
    for (int64_t p = from; p >= to; --p) r.push_back(p);
    return r;
}

TEST_F(PageCacheTest, FirstAndRepeatedReads) {
    for (int p = 0; p < 80; ++p) readPage(p);
    EXPECT_EQ(range(79, 0), list(VL_CACHE_T1));
    readPage(5);
    readPage(9);
    readPage(5);
    EXPECT_EQ((std::vector<int64_t>{5, 9}), list(VL_CACHE_T2));
    EXPECT_EQ(78u, list(VL_CACHE_T1).size());
    // Full: a new page evicts the least recent page of t1 into b1.
    readPage(80);
    EXPECT_EQ((std::vector<int64_t>{0}), list(VL_CACHE_B1));
    EXPECT_EQ(80, list(VL_CACHE_T1).front());
    EXPECT_EQ(80u, list(VL_CACHE_T1).size() + list(VL_CACHE_T2).size());
    // A ghost of b1 read again comes back into t1, evicting the next least recent page.
    readPage(0);
    EXPECT_EQ((std::vector<int64_t>{1}), list(VL_CACHE_B1));
    EXPECT_EQ(0, list(VL_CACHE_T1).front());
}

TEST_F(PageCacheTest, GhostOfTheSecondListPrefersIt) {
    for (int round = 0; round < 2; ++round)
        for (int p = 0; p < 80; ++p) readPage(p);
    EXPECT_TRUE(list(VL_CACHE_T1).empty());
    EXPECT_EQ(80u, list(VL_CACHE_T2).size());
    readPage(80);  // t1 empty: the least recent page of t2 goes to b2
    EXPECT_EQ((std::vector<int64_t>{0}), list(VL_CACHE_B2));
    EXPECT_EQ((std::vector<int64_t>{80}), list(VL_CACHE_T1));
    readPage(0);  // from b2: room is made in t2, the page returns to t2
    EXPECT_EQ(0, list(VL_CACHE_T2).front());
    EXPECT_EQ((std::vector<int64_t>{1}), list(VL_CACHE_B2));
    EXPECT_EQ((std::vector<int64_t>{80}), list(VL_CACHE_T1));
}

TEST_F(PageCacheTest, GhostsAreCappedAndResidentPagesStayAt80) {
    for (int p = 0; p < 160; ++p) readPage(p);
    EXPECT_EQ(range(159, 80), list(VL_CACHE_T1));
    EXPECT_EQ(range(79, 0), list(VL_CACHE_B1));
    readPage(160);  // ghosts full: the least recent ghost (0) is dropped
    EXPECT_EQ(range(80, 1), list(VL_CACHE_B1));
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        readPage(int64_t(rng() % 300));
        ASSERT_LE(list(VL_CACHE_T1).size() + list(VL_CACHE_T2).size(), 80u);
        ASSERT_LE(list(VL_CACHE_B1).size() + list(VL_CACHE_B2).size(), 80u);
    }
}

TEST_F(PageCacheTest, ReadsAcrossPagesAndBits) {
    uint8_t buf[600];
    ASSERT_EQ(VL_OK, vl_io_read_bytes(io_, buf, 4, 254));  // split at the border
    EXPECT_EQ(0, memcmp(buf, &bytes_[254], 4));
    EXPECT_EQ((std::vector<int64_t>{1, 0}), list(VL_CACHE_T1));
    ASSERT_EQ(VL_OK, vl_io_read_bytes(io_, buf, 600, 1000));  // three pages: straight from the stream
    EXPECT_EQ(0, memcmp(buf, &bytes_[1000], 600));
    EXPECT_EQ(2u, list(VL_CACHE_T1).size());
    // A 25-bit field across a page border.
    uint32_t v = vl_io_read_bits(io_, 255 * 8 + 5, 25);
    uint64_t raw = bytes_[255] | uint64_t(bytes_[256]) << 8 | uint64_t(bytes_[257]) << 16 | uint64_t(bytes_[258]) << 24;
    EXPECT_EQ(uint32_t((raw >> 5) & ((1u << 25) - 1)), v);
    EXPECT_FALSE(vl_io_failed(io_));
    // Past the end: refused, no crash.
    EXPECT_EQ(VL_ERR_MALFORMED, vl_io_read_bytes(io_, buf, 4, int64_t(bytes_.size()) - 2));
    EXPECT_TRUE(vl_io_failed(io_));
}

TEST(IoLayer, WritesBitsThroughStreamsAndBuffers) {
    char path[] = "/tmp/vellum_io_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Memory kind: grows the buffer and writes it back to its path.
    vl_data_source mem{VL_SOURCE_MEMORY, 0, 2, vl_calloc(2), path, 0};
    EXPECT_EQ(VL_OK, vl_io_array_write_bits(&mem, 13, 10, 0x2AB));
    EXPECT_EQ(3, mem.length);
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_io_array_write_bits(&mem, 0, 3, 8));  // too wide for 3 bits
    vl_io* io = vl_io_init(&mem, 0, 0);
    EXPECT_EQ(0x2ABu, vl_io_read_bits(io, 13, 10));
    vl_io_deinit(io);
    FILE* f = fopen(path, "r+b");
    ASSERT_NE(f, nullptr);
    vl_data_source file{VL_SOURCE_STREAM, 0, 3, f, nullptr, 0};
    EXPECT_EQ(3, vl_file_seek(&file, 0, 2));
    EXPECT_EQ(-1, vl_file_seek(&file, 0, 7));
    io = vl_io_init(&file, 0, 0);
    EXPECT_EQ(0x2ABu, vl_io_read_bits(io, 13, 10));
    EXPECT_EQ(VL_OK, vl_io_file_write_bits(&file, 1, 5, 0x15));
    EXPECT_EQ(0x15u, vl_io_read_bits(io, 1, 5));
    EXPECT_EQ(0x2ABu, vl_io_read_bits(io, 13, 10));
    vl_io_deinit(io);
    vl_data_source unknown{7, 0, 0, nullptr, nullptr, 0};
    EXPECT_EQ(nullptr, vl_io_init(&unknown, 0, 0));
    fclose(f);
    vl_free(mem.handle);
    unlink(path);
}

TEST(IntVector, GrowsAndChecksIndexes) {
    vl_intvector* v = vl_intvector_new();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(VL_OK, vl_intvector_push(v, i * 3));
    int out = 0;
    EXPECT_EQ(VL_OK, vl_intvector_get(v, 99, &out));
    EXPECT_EQ(297, out);
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_intvector_get(v, 100, &out));
    EXPECT_EQ(VL_ERR_ARGUMENT, vl_intvector_get(v, -1, &out));
    vl_intvector_free(v);
}

}  // namespace
