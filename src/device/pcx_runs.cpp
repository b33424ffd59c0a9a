#include "device/pcx_runs.h"

#include <QtAlgorithms>

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace pixlo {

namespace {

// The line is looked at 64 bytes at a time, one bit a byte: on a photo about
// one byte in ten starts a run or needs a count byte, at random, so a loop
// that asks each byte in turn mispredicts its branches most of the time,
// while the stretches of plain bytes between can be copied whole.
constexpr int kBlock = 64;
constexpr int kMaxRun = 63;

// SSE2 vectors where the build has them; the byte-at-a-time way stays built
// beside them, so that the two can be checked against each other.
#if defined(__SSE2__)
constexpr bool kHaveSse2 = true;
#else
constexpr bool kHaveSse2 = false;
#endif

// For the 64 bytes from p (p[64] is read too): bit k of *equal is set when
// p[k] == p[k + 1], bit k of *high when p[k] >= 0xC0.
template <bool kSse2> inline void scanBlock(const uchar *p, quint64 *equal, quint64 *high) {
#if defined(__SSE2__)
    if constexpr (kSse2) {
        const __m128i top = _mm_set1_epi8(char(0xC0));
        quint64 e = 0, h = 0;
        for (int k = 0; k < kBlock / 16; ++k) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k + 1));
            const auto bits = [](__m128i mask) {
                return quint64(unsigned(_mm_movemask_epi8(mask)));
            };
            e |= bits(_mm_cmpeq_epi8(here, next)) << (16 * k);
            h |= bits(_mm_cmpeq_epi8(_mm_and_si128(here, top), top)) << (16 * k);
        }
        *equal = e;
        *high = h;
        return;
    }
#endif
    quint64 e = 0, h = 0;
    for (int k = 0; k < kBlock; ++k) {
        e |= quint64(p[k] == p[k + 1]) << k;
        h |= quint64(p[k] >= 0xC0) << k;
    }
    *equal = e;
    *high = h;
}

// Copies n plain bytes (n <= 64). With SSE2 all 64 are copied, whatever n
// is: no branch to mispredict, and the bytes past n are written over next.
template <bool kSse2> inline void copyPlain(uchar *to, const uchar *from, int n) {
#if defined(__SSE2__)
    if constexpr (kSse2) {
        for (int k = 0; k < kBlock; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + k)));
        return;
    }
#endif
    std::memcpy(to, from, size_t(n));
}

// Appends the run that starts at block[start], `run` bytes long as far as
// the block shows; one that reaches the block's end is followed on, up to
// `left` bytes from the block's start. Returns its length, at most 63.
inline int putRun(const uchar *block, int start, int run, int left, uchar *&out) {
    const uchar value = block[start];
    if (start + run >= kBlock) { // it may go on past the block
        run = kBlock - start;
        while (run < kMaxRun && start + run < left && block[start + run] == value)
            ++run;
    }
    run = qMin(run, kMaxRun);
    out[0] = uchar(0xC0 | run);
    out[1] = value;
    out += 2;
    return run;
}

// Codes the line from block on, left bytes of it, as far as the block's 64
// bytes or the run that goes on past them; returns how many bytes it coded.
template <bool kSse2> inline int codeBlock(const uchar *block, int left, uchar *&out) {
    quint64 equal = 0, high = 0;
    scanBlock<kSse2>(block, &equal, &high);
    int end = kBlock;
    if (left <= kBlock) {
        end = left;
        const quint64 inLine = end == kBlock ? ~quint64(0) : (quint64(1) << end) - 1;
        equal &= inLine >> 1; // the line's last byte has no neighbour
        high &= inLine;
    }
    int at = 0;
    if (qPopulationCount(equal) < kMaxRun - 1) {
        // No run reaches the count byte's limit inside the block, so every
        // byte after an equal one goes on with a run: the runs' starts are
        // known at once, and each run's length from its own bits.
        quint64 coded = ~(equal << 1) & (equal | high);
        while (coded) {
            const int start = int(qCountTrailingZeroBits(coded));
            coded &= coded - 1;
            copyPlain<kSse2>(out, block + at, start - at);
            out += start - at;
            const int run = 1 + int(qCountTrailingZeroBits(~(equal >> start)));
            at = start + putRun(block, start, run, left, out);
        }
    } else {
        // A long run: past 63 equal bytes the next ones start a run of
        // their own, so the runs are found one after the other.
        quint64 coded = equal | high;
        while (coded) {
            const int start = int(qCountTrailingZeroBits(coded));
            copyPlain<kSse2>(out, block + at, start - at);
            out += start - at;
            const quint64 unequal = ~(equal >> start);
            const int run = unequal ? 1 + int(qCountTrailingZeroBits(unequal)) : kBlock + 1;
            at = start + putRun(block, start, run, left, out);
            coded = at >= kBlock ? 0 : coded & (~quint64(0) << at);
        }
    }
    if (at < end) {
        copyPlain<kSse2>(out, block + at, end - at);
        out += end - at;
        at = end;
    }
    return at;
}

template <bool kSse2> uchar *codeLineByBlocks(const uchar *line, int count, uchar *out) {
    for (int i = 0; i < count;)
        i += codeBlock<kSse2>(line + i, count - i, out);
    return out;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PIXLO_WIDE_RUNS "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt"

// With 512-bit vectors, a block is coded with no branch a byte or a run:
// every byte's run length at once (doubling the reach of each count six
// times), the count bytes and values interleaved, and the bytes that are
// kept compressed together. Blocks with a run too long for that, and the
// line's last 64 bytes or fewer, go the portable way.
__attribute__((target(PIXLO_WIDE_RUNS))) uchar *codeLineWide(const uchar *line, int count,
                                                             uchar *out) {
    using Lanes = std::array<uchar, 3 * kBlock>;
    alignas(64) static const Lanes kLanes = [] {
        Lanes lanes{};
        for (int k = 0; k < kBlock; ++k) {
            lanes[size_t(k)] = uchar(k);
            // count byte, then value, of bytes 0..31 and of 32..63
            lanes[size_t(kBlock + k)] = uchar(k % 2 ? kBlock + k / 2 : k / 2);
            lanes[size_t(2 * kBlock + k)] = uchar(k % 2 ? kBlock + 32 + k / 2 : 32 + k / 2);
        }
        return lanes;
    }();
    const __m512i lanes = _mm512_load_si512(kLanes.data());
    const __m512i countsAndValuesLow = _mm512_load_si512(kLanes.data() + kBlock);
    const __m512i countsAndValuesHigh = _mm512_load_si512(kLanes.data() + 2 * kBlock);
    const __m512i top = _mm512_set1_epi8(char(0xC0));
    const __m512i one = _mm512_set1_epi8(1);
    constexpr quint64 kEven = 0x5555555555555555ull, kOdd = 0xAAAAAAAAAAAAAAAAull;

    int i = 0;
    while (count - i > kBlock) {
        const uchar *block = line + i;
        const __m512i values = _mm512_loadu_si512(block);
        const quint64 equal = _mm512_cmpeq_epi8_mask(values, _mm512_loadu_si512(block + 1));
        const quint64 high = _mm512_cmpge_epu8_mask(values, top);
        quint64 starts = ~(equal << 1);
        int length = kBlock;
        if (equal >> 63) // the last run goes on past the block: it starts the next
            length = kBlock - 1 - int(qCountLeadingZeroBits(starts));
        if (length == 0 || qPopulationCount(equal) >= kMaxRun - 1) {
            i += codeBlock<kHaveSse2>(block, count - i, out);
            continue;
        }
        if (length < kBlock)
            starts &= (quint64(1) << length) - 1;
        const quint64 coded = starts & (equal | high);

        // Equal neighbours in a row from each byte on, at most 61 here.
        __m512i row = _mm512_maskz_mov_epi8(equal, one);
        for (int reach = 1; reach < kBlock; reach *= 2) {
            const __m512i further = _mm512_maskz_permutexvar_epi8(
                ~quint64(0) >> reach, _mm512_add_epi8(lanes, _mm512_set1_epi8(char(reach))), row);
            const quint64 full = _mm512_cmpeq_epi8_mask(row, _mm512_set1_epi8(char(reach)));
            row = _mm512_mask_add_epi8(row, full, row, further);
        }
        const __m512i counts = _mm512_or_si512(top, _mm512_add_epi8(row, one));

        const __m512i low = _mm512_permutex2var_epi8(counts, countsAndValuesLow, values);
        const __m512i upper = _mm512_permutex2var_epi8(counts, countsAndValuesHigh, values);
        const quint64 keepLow =
            _pdep_u64(coded & 0xFFFFFFFFu, kEven) | _pdep_u64(starts & 0xFFFFFFFFu, kOdd);
        const quint64 keepHigh = _pdep_u64(coded >> 32, kEven) | _pdep_u64(starts >> 32, kOdd);
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keepLow, low));
        out += qPopulationCount(keepLow);
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keepHigh, upper));
        out += qPopulationCount(keepHigh);
        i += length;
    }
    return codeLineByBlocks<kHaveSse2>(line + i, count - i, out);
}
#endif

using LineCoder = uchar *(*)(const uchar *, int, uchar *);

LineCoder fastestLineCoder() {
#if defined(PIXLO_WIDE_RUNS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
        __builtin_cpu_supports("bmi2"))
        return codeLineWide;
#endif
    return codeLineByBlocks<kHaveSse2>;
}

} // namespace

uchar *encodePcxRuns(const uchar *line, int count, uchar *out) {
    static const LineCoder coder = fastestLineCoder();
    return coder(line, count, out);
}

namespace detail {

uchar *encodePcxRunsPortably(const uchar *line, int count, uchar *out) {
    return codeLineByBlocks<kHaveSse2>(line, count, out);
}

uchar *encodePcxRunsByteByByte(const uchar *line, int count, uchar *out) {
    return codeLineByBlocks<false>(line, count, out);
}

} // namespace detail

} // namespace pixlo
