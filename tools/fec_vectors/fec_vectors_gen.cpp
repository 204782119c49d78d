// Known-answer vectors of the voice stream's repair code, computed from its definition
// alone: the code is systematic over GF(2^8) (polynomial 0x11D); source j is the value at
// x_j of the polynomial of degree < k through the sources, with x_0 = 0 and x_j = 2^(j-1),
// and repair packet i (0 … n-k-1) carries that polynomial's value at x_(k+i). Here the
// values come by Lagrange interpolation with bitwise field arithmetic, so that they share
// nothing with the matrix inversion and product tables of the stack's own code.
//
// Output: per group a line "group n k", the k source packets ("source j hex") and the
// repair packets from their base sequence on ("repair i hex": base sequence, 0, index,
// repair data).
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

uint8_t mul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    while (b) {
        if (b & 1) p ^= a;
        bool carry = a & 0x80;
        a = uint8_t(a << 1);
        if (carry) a ^= 0x1D;  // x^8 = x^4 + x^3 + x^2 + 1
        b >>= 1;
    }
    return p;
}

uint8_t power(uint8_t a, int e) {
    uint8_t r = 1;
    for (int i = 0; i < e; ++i) r = mul(r, a);
    return r;
}

uint8_t inverse(uint8_t a) { return power(a, 254); }  // a^255 = 1

uint8_t point(int j) { return j == 0 ? 0 : power(2, j - 1); }

// The Lagrange basis polynomial of source j at x.
uint8_t basis(int j, uint8_t x, int k) {
    uint8_t num = 1, den = 1;
    for (int m = 0; m < k; ++m) {
        if (m == j) continue;
        num = mul(num, uint8_t(x ^ point(m)));
        den = mul(den, uint8_t(point(j) ^ point(m)));
    }
    return mul(num, inverse(den));
}

void hex(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) std::printf("%02x", b);
    std::printf("\n");
}

void group(int n, int k, uint16_t firstSeq, uint32_t seed) {
    const size_t payload = 20;
    std::vector<std::vector<uint8_t>> sources;
    for (int j = 0; j < k; ++j) {
        uint16_t seq = uint16_t(firstSeq + j);
        uint32_t ts = 160u * uint32_t(seq);
        std::vector<uint8_t> p = {0x80,
                                  18,
                                  uint8_t(seq >> 8),
                                  uint8_t(seq),
                                  uint8_t(ts >> 24),
                                  uint8_t(ts >> 16),
                                  uint8_t(ts >> 8),
                                  uint8_t(ts),
                                  0x5e,
                                  0xed,
                                  0x07,
                                  0x29};
        for (size_t i = 0; i < payload; ++i) {
            seed = seed * 1103515245u + 12345u;
            p.push_back(uint8_t(seed >> 16));
        }
        sources.push_back(p);
    }
    const size_t length = sources[0].size();
    std::printf("group %d %d\n", n, k);
    for (int j = 0; j < k; ++j) {
        std::printf("source %d ", j);
        hex(sources[size_t(j)]);
    }
    for (int i = 0; i < n - k; ++i) {
        uint8_t x = point(k + i);
        std::vector<uint8_t> out = {uint8_t(firstSeq >> 8), uint8_t(firstSeq), 0, uint8_t(i)};
        for (size_t b = 0; b < length; ++b) {
            uint8_t v = 0;
            for (int j = 0; j < k; ++j) v ^= mul(basis(j, x, k), sources[size_t(j)][b]);
            out.push_back(v);
        }
        std::printf("repair %d ", i);
        hex(out);
    }
}

}  // namespace

int main() {
    group(7, 5, 1000, 7);
    group(10, 8, 40000, 11);
    return 0;
}
