#include "device/palette_reduction.h"

#include <QVector>
#include <QtGlobal>

#include <libimagequant.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace pixlo::detail {

namespace {

inline int clampByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The 8-bit value of each of the `levels` levels of an n-bit channel, as a
// display expands it (bit replication).
std::array<uchar, 256> nearestLevelTable(int bits) {
    const int count = 1 << bits;
    std::vector<int> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int shifted = i << (8 - bits);
        values[size_t(i)] = shifted | (shifted >> bits);
    }
    std::array<uchar, 256> table;
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int i = 1; i < count; ++i) {
            if (std::abs(values[size_t(i)] - v) < std::abs(values[size_t(best)] - v))
                best = i;
        }
        table[size_t(v)] = uchar(values[size_t(best)]);
    }
    return table;
}

// Floyd-Steinberg error diffusion of an RGB32 image onto `table`, with
// nearest(r, g, b) giving the index of the entry closest to a colour.
template <typename Nearest>
QImage diffuse(const QImage &image, const QVector<QRgb> &table, Nearest nearest) {
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(table);
    // Errors in 16ths, three channels a pixel, one pixel of margin each side.
    std::vector<int> current(size_t(w + 2) * 3), next(size_t(w + 2) * 3);
    for (int y = 0; y < h; ++y) {
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *indices = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            int *e = &current[size_t(x + 1) * 3];
            const int r = clampByte(qRed(px) + ((e[0] + 8) >> 4));
            const int g = clampByte(qGreen(px) + ((e[1] + 8) >> 4));
            const int b = clampByte(qBlue(px) + ((e[2] + 8) >> 4));
            const int index = nearest(r, g, b);
            indices[x] = uchar(index);
            const QRgb chosen = table[index];
            const int err[3] = {r - qRed(chosen), g - qGreen(chosen), b - qBlue(chosen)};
            int *below = &next[size_t(x) * 3];
            for (int c = 0; c < 3; ++c) {
                e[c + 3] += err[c] * 7;
                below[c] += err[c] * 3;
                below[c + 3] += err[c] * 5;
                below[c + 6] += err[c];
            }
        }
    }
    return out;
}

// Floyd-Steinberg error diffusion as above, but passing on 15/16 of each
// pixel's error and at most 32 a channel, so that errors do not pile up into
// noise where the palette has no near colour (libimagequant's own dithering
// damps them too); nearest(r, g, b) gives the entry closest to a colour.
template <typename Nearest>
QImage diffuseDamped(const QImage &image, const QVector<QRgb> &table, Nearest &nearest) {
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(table);
    std::array<int, 256> red{}, green{}, blue{};
    for (int i = 0; i < table.size() && i < 256; ++i) {
        red[size_t(i)] = qRed(table[i]);
        green[size_t(i)] = qGreen(table[i]);
        blue[size_t(i)] = qBlue(table[i]);
    }
    auto damp = [](int error) { return qBound(-32, error * 15 / 16, 32); };
    // Errors in 16ths, three channels a pixel, one pixel of margin each side.
    std::vector<int> current(size_t(w + 2) * 3), next(size_t(w + 2) * 3);
    for (int y = 0; y < h; ++y) {
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *indices = out.scanLine(y);
        // The error carried to the right stays in registers; the row below
        // takes its share in memory.
        int rightR = 0, rightG = 0, rightB = 0;
        const int *e = &current[3];
        int *below = &next[0];
        for (int x = 0; x < w; ++x, e += 3, below += 3) {
            const QRgb px = line[x];
            const int r = clampByte(qRed(px) + ((e[0] + rightR + 8) >> 4));
            const int g = clampByte(qGreen(px) + ((e[1] + rightG + 8) >> 4));
            const int b = clampByte(qBlue(px) + ((e[2] + rightB + 8) >> 4));
            const int index = nearest(r, g, b);
            indices[x] = uchar(index);
            const int er = damp(r - red[size_t(index)]), eg = damp(g - green[size_t(index)]),
                      eb = damp(b - blue[size_t(index)]);
            rightR = er * 7;
            rightG = eg * 7;
            rightB = eb * 7;
            below[0] += er * 3;
            below[1] += eg * 3;
            below[2] += eb * 3;
            below[3] += er * 5;
            below[4] += eg * 5;
            below[5] += eb * 5;
            below[6] += er;
            below[7] += eg;
            below[8] += eb;
        }
    }
    return out;
}

// Fixed 256 colours: 6 levels of red, 7 of green, 6 of blue (252 entries).
QImage fixedUniform256(const QImage &image) {
    constexpr int R = 6, G = 7, B = 6;
    QVector<QRgb> table;
    table.reserve(R * G * B);
    for (int r = 0; r < R; ++r)
        for (int g = 0; g < G; ++g)
            for (int b = 0; b < B; ++b)
                table.append(qRgb((r * 255 + (R - 1) / 2) / (R - 1),
                                  (g * 255 + (G - 1) / 2) / (G - 1),
                                  (b * 255 + (B - 1) / 2) / (B - 1)));
    auto level = [](int v, int n) { return (v * (n - 1) * 2 + 255) / 510; };
    return diffuse(image, table, [&](int r, int g, int b) {
        return (level(r, R) * G + level(g, G)) * B + level(b, B);
    });
}

// Fixed 16 colours: the Windows (VGA) 16-colour palette.
QImage fixedWindows16(const QImage &image) {
    static const QVector<QRgb> table = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    // Nearest entry for every colour at 6 bits a channel, built once.
    static const std::vector<uchar> nearest = [] {
        std::vector<uchar> n(64 * 64 * 64);
        for (int i = 0; i < 64 * 64 * 64; ++i) {
            const int r = ((i >> 12) << 2) | 2, g = (((i >> 6) & 63) << 2) | 2,
                      b = ((i & 63) << 2) | 2;
            int best = 0, bestDistance = INT_MAX;
            for (int k = 0; k < table.size(); ++k) {
                const int dr = r - qRed(table[k]), dg = g - qGreen(table[k]),
                          db = b - qBlue(table[k]);
                const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            n[size_t(i)] = uchar(best);
        }
        return n;
    }();
    return diffuse(image, table, [](int r, int g, int b) {
        return int(nearest[size_t(((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2))]);
    });
}

// Grey images: the grey levels `levels` (ascending), with Floyd-Steinberg on
// the one grey channel so that every pixel stays grey.
QImage greyLevels(const QImage &image, const std::vector<int> &levels) {
    QVector<QRgb> table;
    for (int v : levels)
        table.append(qRgb(v, v, v));
    std::array<uchar, 256> nearest;
    for (int v = 0, k = 0; v < 256; ++v) {
        while (k + 1 < int(levels.size()) && levels[size_t(k + 1)] - v < v - levels[size_t(k)])
            ++k;
        nearest[size_t(v)] = uchar(k);
    }

    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(table);
    std::vector<int> current(static_cast<size_t>(w) + 2), next(static_cast<size_t>(w) + 2);
    for (int y = 0; y < h; ++y) {
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *indices = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int v = clampByte(qGreen(line[x]) + ((current[size_t(x + 1)] + 8) >> 4));
            const int index = nearest[size_t(v)];
            indices[x] = uchar(index);
            const int err = v - levels[size_t(index)];
            current[size_t(x + 2)] += err * 7;
            next[size_t(x)] += err * 3;
            next[size_t(x + 1)] += err * 5;
            next[size_t(x + 2)] += err;
        }
    }
    return out;
}

// The `count` grey levels that fit the picture's histogram best (Lloyd's
// algorithm on the 256 bins); all of its greys when it has no more.
std::vector<int> adaptiveGreyLevels(const QImage &image, int count) {
    std::array<double, 256> histogram{};
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            histogram[size_t(qGreen(line[x]))] += 1.0;
    }
    std::vector<int> used;
    for (int v = 0; v < 256; ++v) {
        if (histogram[size_t(v)] > 0)
            used.push_back(v);
    }
    if (int(used.size()) <= count)
        return used;

    // Start from evenly spaced quantiles of the used greys.
    std::vector<double> levels(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        levels[size_t(k)] = used[size_t(k * (int(used.size()) - 1) / (count - 1))];
    for (int iteration = 0; iteration < 30; ++iteration) {
        std::vector<double> sum(static_cast<size_t>(count)), weight(static_cast<size_t>(count));
        for (int v = 0, k = 0; v < 256; ++v) {
            while (k + 1 < count && levels[size_t(k + 1)] - v < v - levels[size_t(k)])
                ++k;
            sum[size_t(k)] += histogram[size_t(v)] * v;
            weight[size_t(k)] += histogram[size_t(v)];
        }
        bool moved = false;
        for (int k = 0; k < count; ++k) {
            if (weight[size_t(k)] > 0) {
                const double mean = sum[size_t(k)] / weight[size_t(k)];
                moved = moved || std::abs(mean - levels[size_t(k)]) > 0.01;
                levels[size_t(k)] = mean;
            }
        }
        if (!moved)
            break;
    }
    std::vector<int> result;
    for (double level : levels) {
        const int v = int(std::lround(level));
        if (result.empty() || v > result.back())
            result.push_back(v);
    }
    return result;
}

struct LiqDeleter {
    void operator()(liq_attr *p) const { liq_attr_destroy(p); }
    void operator()(liq_image *p) const { liq_image_destroy(p); }
    void operator()(liq_result *p) const { liq_result_destroy(p); }
};

// The nearest palette entry to a colour, by squared distance weighted 3:4:2
// for red, green and blue (as the eye weighs them). The entries are searched
// in order of green, outwards from the colour's green, which ends the search
// once green alone is farther than the best so far; each answer is kept for
// all colours of the same 5 bits a channel. That table (64 KB) stays in the
// processor's cache where one of 6 bits (512 KB) was read from memory at
// every noisy pixel.
class NearestColour {
public:
    explicit NearestColour(const QVector<QRgb> &table) : m_cache(size_t(1) << 15, -1) {
        for (int i = 0; i < table.size(); ++i)
            m_byGreen.push_back({qGreen(table[i]), qRed(table[i]), qBlue(table[i]), i});
        std::sort(m_byGreen.begin(), m_byGreen.end(),
                  [](const Entry &a, const Entry &b) { return a.green < b.green; });
    }

    int operator()(int r, int g, int b) {
        qint16 &known = m_cache[size_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))];
        if (known < 0) // the colour in the middle of those that share the answer
            known = qint16(search((r & ~7) | 4, (g & ~7) | 4, (b & ~7) | 4));
        return known;
    }

private:
    struct Entry {
        int green, red, blue, index;
    };

    int search(int r, int g, int b) const {
        const int n = int(m_byGreen.size());
        int up = int(std::lower_bound(m_byGreen.begin(), m_byGreen.end(), g,
                                      [](const Entry &e, int green) { return e.green < green; }) -
                     m_byGreen.begin());
        int down = up - 1;
        int best = 0, bestDistance = INT_MAX;
        auto visit = [&](int k, int *step) {
            const Entry &e = m_byGreen[size_t(k)];
            const int dg = e.green - g;
            const int greenDistance = 4 * dg * dg;
            if (greenDistance >= bestDistance) {
                *step = -1; // every entry beyond is farther still
                return;
            }
            const int dr = e.red - r, db = e.blue - b;
            const int distance = 3 * dr * dr + greenDistance + 2 * db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = e.index;
            }
        };
        while (up < n || down >= 0) {
            if (up < n) {
                int step = 1;
                visit(up, &step);
                up = step > 0 ? up + 1 : n;
            }
            if (down >= 0) {
                int step = 1;
                visit(down, &step);
                down = step > 0 ? down - 1 : -1;
            }
        }
        return best;
    }

    std::vector<Entry> m_byGreen;
    std::vector<qint16> m_cache;
};

// libimagequant built with OpenMP runs its loops on threads that spin while
// they wait for each other; on a busy machine one that is not running holds
// up the rest (a palette took twice as long at a load of 4), and the sample
// is small enough for one thread. Asks the OpenMP runtime libimagequant
// brought in, when there is one, for one thread in the parallel work this
// thread starts; looked up at run time, so that building needs no OpenMP.
void useOneOpenMpThread() {
    using SetThreads = void (*)(int);
    static const auto setThreads =
        reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (setThreads)
        setThreads(1);
}

// At most this many pixels are shown to libimagequant when it picks a palette:
// on photos, more made no palette measurably better, only slower.
constexpr int kPaletteSamples = 40000;

struct Sampling {
    const QImage *image;
    int step;
};

// libimagequant's row callback: every step-th pixel of every step-th row.
void sampleRow(liq_color out[], int row, int width, void *user) {
    const auto *sampling = static_cast<const Sampling *>(user);
    const auto *line =
        reinterpret_cast<const QRgb *>(sampling->image->constScanLine(row * sampling->step));
    for (int x = 0; x < width; ++x) {
        const QRgb px = line[x * sampling->step];
        out[x] = liq_color{uchar(qRed(px)), uchar(qGreen(px)), uchar(qBlue(px)), 255};
    }
}

// An image-adaptive palette picked by libimagequant from a sample of the
// pixels, with the picture dithered onto it here (damped Floyd-Steinberg).
// On a noisy 1500 x 1125 snap this takes about a tenth of the time of
// libimagequant's own quantising and dithered remapping of every pixel, at
// about the same PSNR. A null image when libimagequant fails.
QImage adaptive(const QImage &image, int colours) {
    const int w = image.width(), h = image.height();
    int step = 1;
    while (qint64(w / step) * qint64(h / step) > kPaletteSamples)
        ++step;
    Sampling sampling{&image, step};
    useOneOpenMpThread();

    std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK ||
        liq_set_speed(attr.get(), 10) != LIQ_OK) // its fastest
        return QImage();
    std::unique_ptr<liq_image, LiqDeleter> input(
        liq_image_create_custom(attr.get(), sampleRow, &sampling, w / step, h / step, 0));
    if (!input)
        return QImage();
    liq_result *rawResult = nullptr;
    if (liq_image_quantize(input.get(), attr.get(), &rawResult) != LIQ_OK || !rawResult)
        return QImage();
    std::unique_ptr<liq_result, LiqDeleter> result(rawResult);
    const liq_palette *palette = liq_get_palette(result.get());
    if (!palette || palette->count == 0 || int(palette->count) > colours)
        return QImage();
    QVector<QRgb> table;
    for (unsigned i = 0; i < palette->count; ++i)
        table.append(qRgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b));
    NearestColour nearest(table);
    return diffuseDamped(image, table, nearest);
}

} // namespace

QImage reduceTo16Bit(const QImage &image, bool grey) {
    static const std::array<uchar, 256> five = nearestLevelTable(5);
    static const std::array<uchar, 256> six = nearestLevelTable(6);
    const std::array<uchar, 256> &green = grey ? five : six;
    QImage out = image;
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            line[x] =
                qRgb(five[size_t(qRed(px))], green[size_t(qGreen(px))], five[size_t(qBlue(px))]);
        }
    }
    return out;
}

QImage reduceToPalette(const QImage &image, int colours, bool optimise, bool grey) {
    if (grey) {
        if (colours >= 256) {
            std::vector<int> all(256);
            for (int v = 0; v < 256; ++v)
                all[size_t(v)] = v;
            return greyLevels(image, all);
        }
        if (optimise)
            return greyLevels(image, adaptiveGreyLevels(image, colours));
        std::vector<int> even(static_cast<size_t>(colours));
        for (int k = 0; k < colours; ++k)
            even[size_t(k)] = (k * 255 + (colours - 1) / 2) / (colours - 1);
        return greyLevels(image, even);
    }
    if (optimise) {
        const QImage out = adaptive(image, colours);
        if (!out.isNull())
            return out;
    }
    return colours >= 256 ? fixedUniform256(image) : fixedWindows16(image);
}

} // namespace pixlo::detail
