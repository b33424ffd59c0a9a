#include "device/literal_deflate.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pixlo {

namespace {

constexpr int kLiteralSymbols = 257; // the 256 byte values and the block's end
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxLengthCodeBits = 7;
constexpr qint64 kMaxSize = 0x7fff0000; // what a QByteArray holds
// The order in which the code lengths of the code-length code are sent.
constexpr int kLengthCodeOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// The code lengths of an optimal prefix code for `counts` (0 for a symbol
// that does not occur), none longer than maxBits: where the optimal code
// would be longer, the counts are evened out and the code built again. A
// code always has two symbols at least, as every decoder accepts.
void codeLengthsFor(const uint32_t *counts, int symbols, int maxBits, uint8_t *lengths) {
    std::vector<uint64_t> weight(counts, counts + symbols);
    std::vector<int> used;
    std::vector<uint64_t> nodeWeight;
    std::vector<int> parent, depth;
    for (;;) {
        std::fill(lengths, lengths + symbols, uint8_t(0));
        used.clear();
        for (int s = 0; s < symbols; ++s) {
            if (weight[size_t(s)] > 0)
                used.push_back(s);
        }
        if (used.size() < 2) {
            const int only = used.empty() ? 0 : used.front();
            lengths[only] = 1;
            lengths[only == 0 ? 1 : 0] = 1;
            return;
        }
        std::stable_sort(used.begin(), used.end(),
                         [&](int a, int b) { return weight[size_t(a)] < weight[size_t(b)]; });
        // Huffman's construction with two queues: the leaves in order of
        // weight, and the joined nodes, which are made in order of weight.
        const int leaves = int(used.size());
        const int nodes = 2 * leaves - 1;
        nodeWeight.assign(size_t(nodes), 0);
        parent.assign(size_t(nodes), 0);
        for (int i = 0; i < leaves; ++i)
            nodeWeight[size_t(i)] = weight[size_t(used[size_t(i)])];
        int nextLeaf = 0, nextJoined = leaves;
        for (int made = leaves; made < nodes; ++made) {
            auto lightest = [&] {
                if (nextLeaf < leaves && (nextJoined >= made || nodeWeight[size_t(nextLeaf)] <=
                                                                    nodeWeight[size_t(nextJoined)]))
                    return nextLeaf++;
                return nextJoined++;
            };
            const int a = lightest();
            const int b = lightest();
            nodeWeight[size_t(made)] = nodeWeight[size_t(a)] + nodeWeight[size_t(b)];
            parent[size_t(a)] = parent[size_t(b)] = made;
        }
        depth.assign(size_t(nodes), 0);
        int deepest = 0;
        for (int i = nodes - 2; i >= 0; --i) {
            depth[size_t(i)] = depth[size_t(parent[size_t(i)])] + 1;
            if (i < leaves)
                deepest = std::max(deepest, depth[size_t(i)]);
        }
        if (deepest <= maxBits) {
            for (int i = 0; i < leaves; ++i)
                lengths[used[size_t(i)]] = uint8_t(depth[size_t(i)]);
            return;
        }
        for (uint64_t &w : weight) {
            if (w > 0)
                w = (w + 1) / 2;
        }
    }
}

// The canonical codes of RFC 1951 for the lengths, each with its bits
// reversed (the format sends a code's first bit first, and the writer takes
// bits lowest first) and its length above bit 16.
void codesFor(const uint8_t *lengths, int symbols, uint32_t *codes) {
    int perLength[kMaxCodeBits + 1] = {};
    for (int s = 0; s < symbols; ++s)
        ++perLength[lengths[s]];
    perLength[0] = 0;
    uint32_t next[kMaxCodeBits + 1] = {};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + uint32_t(perLength[bits - 1])) << 1;
        next[bits] = code;
    }
    for (int s = 0; s < symbols; ++s) {
        const int length = lengths[s];
        if (length == 0) {
            codes[s] = 0;
            continue;
        }
        uint32_t forward = next[length]++, reversed = 0;
        for (int i = 0; i < length; ++i, forward >>= 1)
            reversed = (reversed << 1) | (forward & 1);
        codes[s] = reversed | uint32_t(length) << 16;
    }
}

// One symbol of the run-length coded code lengths, with its extra bits.
struct LengthSymbol {
    uint8_t symbol;
    uint8_t extra;
};

// The code lengths as the format sends them: 16 repeats the last length 3
// to 6 times, 17 and 18 stand for 3 to 10 and 11 to 138 zeros.
std::vector<LengthSymbol> runLengthCoded(const uint8_t *lengths, int count) {
    std::vector<LengthSymbol> coded;
    for (int i = 0; i < count;) {
        const uint8_t length = lengths[i];
        int run = 1;
        while (i + run < count && lengths[i + run] == length)
            ++run;
        i += run;
        if (length == 0) {
            while (run >= 11) {
                const int n = std::min(run, 138);
                coded.push_back({18, uint8_t(n - 11)});
                run -= n;
            }
            if (run >= 3) {
                coded.push_back({17, uint8_t(run - 3)});
                run = 0;
            }
        } else {
            coded.push_back({length, 0});
            --run;
            while (run >= 3) {
                const int n = std::min(run, 6);
                coded.push_back({16, uint8_t(n - 3)});
                run -= n;
            }
        }
        for (; run > 0; --run)
            coded.push_back({length, 0});
    }
    return coded;
}

} // namespace

LiteralDeflater::LiteralDeflater(QByteArray *out, qint64 from) : m_out(out), m_at(from) {}

bool LiteralDeflater::reserve(qint64 bytes) {
    // Eight bytes beyond: the writer stores a whole word at a time.
    const qint64 needed = m_at + bytes + 8;
    if (needed <= m_out->size())
        return true;
    const qint64 size = std::min(kMaxSize, needed + needed / 2);
    if (size < needed) {
        m_ok = false;
        return false;
    }
    m_out->resize(int(size));
    return true;
}

void LiteralDeflater::put(uint32_t bits, int count) {
    m_bits |= uint64_t(bits) << m_count;
    m_count += count;
    if (m_count >= 32)
        flushWhole();
}

void LiteralDeflater::flushWhole() {
    auto *at = reinterpret_cast<uchar *>(m_out->data()) + m_at;
    while (m_count >= 8) {
        *at++ = uchar(m_bits);
        m_bits >>= 8;
        m_count -= 8;
        ++m_at;
    }
}

void LiteralDeflater::addBlock(const uchar *data, size_t size, bool final) {
    // A code of up to 15 bits a byte, and the block's head.
    if (!m_ok || !reserve(qint64(size) * 2 + 1024))
        return;

    // Four tables of counts, so that runs of one byte value do not wait on
    // their own last count.
    uint32_t tables[4][256] = {};
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++tables[0][data[i]];
        ++tables[1][data[i + 1]];
        ++tables[2][data[i + 2]];
        ++tables[3][data[i + 3]];
    }
    for (; i < size; ++i)
        ++tables[0][data[i]];
    uint32_t counts[kLiteralSymbols];
    for (int b = 0; b < 256; ++b)
        counts[b] = tables[0][b] + tables[1][b] + tables[2][b] + tables[3][b];
    counts[kEndOfBlock] = 1;

    // The literal code, then two distance codes of one bit that are never
    // used (no decoder need accept an empty distance code).
    uint8_t lengths[kLiteralSymbols + 2];
    codeLengthsFor(counts, kLiteralSymbols, kMaxCodeBits, lengths);
    lengths[kLiteralSymbols] = lengths[kLiteralSymbols + 1] = 1;
    uint32_t literalCodes[kLiteralSymbols];
    codesFor(lengths, kLiteralSymbols, literalCodes);

    const std::vector<LengthSymbol> coded = runLengthCoded(lengths, kLiteralSymbols + 2);
    uint32_t lengthCounts[19] = {};
    for (const LengthSymbol &s : coded)
        ++lengthCounts[s.symbol];
    uint8_t lengthCodeLengths[19];
    codeLengthsFor(lengthCounts, 19, kMaxLengthCodeBits, lengthCodeLengths);
    uint32_t lengthCodes[19];
    codesFor(lengthCodeLengths, 19, lengthCodes);
    int sentLengths = 19;
    while (sentLengths > 4 && lengthCodeLengths[kLengthCodeOrder[sentLengths - 1]] == 0)
        --sentLengths;

    put(final ? 1 : 0, 1);
    put(2, 2); // a block with codes of its own
    put(kLiteralSymbols - 257, 5);
    put(2 - 1, 5); // two distance codes
    put(uint32_t(sentLengths - 4), 4);
    for (int k = 0; k < sentLengths; ++k)
        put(lengthCodeLengths[kLengthCodeOrder[k]], 3);
    for (const LengthSymbol &s : coded) {
        put(lengthCodes[s.symbol] & 0xffff, int(lengthCodes[s.symbol] >> 16));
        if (s.symbol >= 16)
            put(s.extra, s.symbol == 16 ? 2 : s.symbol == 17 ? 3 : 7);
    }

    // The bytes: three codes of at most 15 bits join the fewer than 8 bits
    // left over, then every whole byte is stored with one word.
    flushWhole();
    auto *at = reinterpret_cast<uchar *>(m_out->data()) + m_at;
    uint64_t bits = m_bits;
    int count = m_count;
    auto add = [&](uchar byte) {
        const uint32_t code = literalCodes[byte];
        bits |= uint64_t(code & 0xffff) << count;
        count += int(code >> 16);
    };
    auto store = [&] {
        const uint64_t word = qToLittleEndian(bits);
        memcpy(at, &word, sizeof word);
        at += count >> 3;
        bits >>= count & ~7;
        count &= 7;
    };
    i = 0;
    for (; i + 3 <= size; i += 3) {
        add(data[i]);
        add(data[i + 1]);
        add(data[i + 2]);
        store();
    }
    for (; i < size; ++i) {
        add(data[i]);
        store();
    }
    m_at = at - reinterpret_cast<uchar *>(m_out->data());
    m_bits = bits;
    m_count = count;
    put(literalCodes[kEndOfBlock] & 0xffff, int(literalCodes[kEndOfBlock] >> 16));
    m_final = final;
}

qint64 LiteralDeflater::finish() {
    if (!m_ok || !reserve(16))
        return -1;
    if (!m_final) {
        put(0, 3); // an empty stored block: its length starts on a byte boundary
        put(0, (8 - m_count % 8) % 8);
        put(0, 16);
        put(0xffff, 16);
    } else {
        put(0, (8 - m_count % 8) % 8);
    }
    flushWhole();
    m_out->resize(int(m_at));
    return m_at;
}

} // namespace pixlo
