#include "Crc16.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mp3 {
namespace {

using Table = std::array<uint16_t, 256>;

// One step of the register over one byte.
constexpr uint16_t ByteStep(uint16_t crc, uint8_t byte, const Table& table) {
    return uint16_t((crc >> 8) ^ table[(crc ^ byte) & 0xFF]);
}

// kTables[k][b]: the CRC of byte b followed by k zero bytes, so that eight
// bytes are folded in with eight look-ups and no dependency between them
// (slice-by-8); a music CRC runs over whole files.
constexpr std::array<Table, 8> MakeTables() {
    std::array<Table, 8> tables{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t value = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
        tables[0][i] = value;
    }
    for (size_t k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t before = tables[k - 1][i];
            tables[k][i] = uint16_t((before >> 8) ^ tables[0][before & 0xFF]);
        }
    return tables;
}

constexpr std::array<Table, 8> kTables = MakeTables();

// Large inputs are taken as four interleaved lanes of kLaneBytes each, block
// after block: the lanes' CRCs do not wait for each other, which the one
// chain of look-ups did, and are joined by carrying each over the next
// lane's length. The carry over kLaneBytes zero bytes is itself a table pair
// (low and high byte of the register).
constexpr size_t kLanes = 4;
constexpr size_t kLaneBytes = 128;

struct CarryTables {
    Table low{}, high{};
};

constexpr CarryTables MakeCarry() {
    CarryTables carry;
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t low = uint16_t(i), high = uint16_t(i << 8);
        for (size_t n = 0; n < kLaneBytes; ++n) {
            low = ByteStep(low, 0, kTables[0]);
            high = ByteStep(high, 0, kTables[0]);
        }
        carry.low[i] = low;
        carry.high[i] = high;
    }
    return carry;
}

constexpr CarryTables kCarry = MakeCarry();

inline uint16_t Slice8(uint16_t crc, const uint8_t* data) {
    uint8_t b[8];
    std::memcpy(b, data, 8);
    b[0] ^= uint8_t(crc);
    b[1] ^= uint8_t(crc >> 8);
    return uint16_t(kTables[7][b[0]] ^ kTables[6][b[1]] ^ kTables[5][b[2]] ^ kTables[4][b[3]] ^
                    kTables[3][b[4]] ^ kTables[2][b[5]] ^ kTables[1][b[6]] ^ kTables[0][b[7]]);
}

inline uint16_t CarryOverLane(uint16_t crc) {
    return uint16_t(kCarry.low[crc & 0xFF] ^ kCarry.high[crc >> 8]);
}

#if defined(__x86_64__)
// The register as a reflected 32-bit CRC of the polynomial times x^16 (its
// low 16 bits are this CRC), folded 64 bytes at a time with carry-less
// multiplication and brought down to 32 bits by Barrett reduction, as in
// Intel's "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ".
// The constants are x^e mod P' bit-reflected and shifted left by one, for
// e = 4x128+32, 4x128-32 (k1, k2), 128+32, 128-32 (k3, k4) and 64 (k5), and
// x^64 / P' and P' itself reflected. `len` is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc(const uint8_t* buf, size_t len,
                                                          uint32_t crc) {
    const __m128i k1k2 = _mm_set_epi64x(0xbffa, 0x1b0c2);
    const __m128i k3k4 = _mm_set_epi64x(0x18cc2, 0x1d0c2);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x1bc02);
    const __m128i poly = _mm_set_epi64x(0x1cfffbfff, 0x14003);
    __m128i x0, x1, x2, x3, x4, x5, x6, x7, x8, y5, y6, y7, y8;
    x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x00));
    x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x10));
    x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x20));
    x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x30));
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(crc)));
    x0 = k1k2;
    buf += 64;
    len -= 64;
    while (len >= 64) {
        x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        y5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x00));
        y6 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x10));
        y7 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x20));
        y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 0x30));
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), y5);
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), y6);
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), y7);
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), y8);
        buf += 64;
        len -= 64;
    }
    x0 = k3k4;
    x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x2), x5);
    x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x3), x5);
    x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x4), x5);
    while (len >= 16) {
        x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf));
        x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x2), x5);
        buf += 16;
        len -= 16;
    }
    x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_srli_si128(x1, 8);
    x1 = _mm_xor_si128(x1, x2);
    x0 = k5k0;
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, x3);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    x0 = poly;
    x2 = _mm_and_si128(x1, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
    x2 = _mm_and_si128(x2, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

bool HasCarrylessMultiply() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

}  // namespace

uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc) {
#if defined(__x86_64__)
    if (size >= 64 && HasCarrylessMultiply()) {
        const size_t folded = size & ~size_t(15);
        crc = uint16_t(FoldCrc(data, folded, crc));
        return detail::Crc16ByTables(data + folded, size - folded, crc);
    }
#endif
    return detail::Crc16ByTables(data, size, crc);
}

namespace detail {

uint16_t Crc16ByTables(const uint8_t* data, size_t size, uint16_t crc) {
    size_t i = 0;
    constexpr size_t kBlock = kLanes * kLaneBytes;
    for (; i + kBlock <= size; i += kBlock) {
        const uint8_t* block = data + i;
        uint16_t lane[kLanes] = {crc, 0, 0, 0};
        for (size_t at = 0; at < kLaneBytes; at += 8)
            for (size_t l = 0; l < kLanes; ++l)
                lane[l] = Slice8(lane[l], block + l * kLaneBytes + at);
        crc = lane[0];
        for (size_t l = 1; l < kLanes; ++l) crc = uint16_t(CarryOverLane(crc) ^ lane[l]);
    }
    for (; i + 8 <= size; i += 8) crc = Slice8(crc, data + i);
    for (; i < size; ++i) crc = ByteStep(crc, data[i], kTables[0]);
    return crc;
}

}  // namespace detail

namespace {

// A linear map of the 16-bit CRC register, as the images of its 16 bits.
using Matrix = std::array<uint16_t, 16>;

constexpr uint16_t Apply(const Matrix& m, uint16_t value) {
    uint16_t result = 0;
    for (size_t bit = 0; value != 0; ++bit, value >>= 1)
        if (value & 1) result ^= m[bit];
    return result;
}

// kZeroPowers[k]: the register carried over 2^k zero bytes.
constexpr std::array<Matrix, 64> MakeZeroPowers() {
    std::array<Matrix, 64> powers{};
    for (size_t bit = 0; bit < 16; ++bit)
        powers[0][bit] = ByteStep(uint16_t(1u << bit), 0, kTables[0]);
    for (size_t k = 1; k < 64; ++k)
        for (size_t bit = 0; bit < 16; ++bit)
            powers[k][bit] = Apply(powers[k - 1], powers[k - 1][bit]);
    return powers;
}

constexpr std::array<Matrix, 64> kZeroPowers = MakeZeroPowers();

}  // namespace

uint16_t Crc16Combine(uint16_t crcA, uint16_t crcB, uint64_t sizeB) {
    uint16_t carried = crcA;
    for (size_t k = 0; sizeB != 0; ++k, sizeB >>= 1)
        if (sizeB & 1) carried = Apply(kZeroPowers[k], carried);
    return uint16_t(carried ^ crcB);
}

}  // namespace mp3
