#include "device/colour_adjustments.h"

#include <QtGlobal>

#include <array>
#include <cmath>
#include <vector>

namespace pixlo::detail {

namespace {

inline int clampByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline double clampLevel(double v) {
    return v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
}

using Lut = std::array<uchar, 256>;

// One channel's tone curve. Each stage clamps to 0..255, so that nothing
// wraps, and is monotonic in its value; a stage whose value is 0 is skipped,
// so an all-zero curve is the identity.
Lut toneCurve(int brightness, int contrast, int pictureLevel, int gain) {
    // Brightness: an offset of `value` percent of full scale (+-50 moves the
    // whole picture by half the range).
    const double offset = brightness * 2.55;
    // Contrast: a factor of 3^(value/50) (1/3 .. 3) about mid-grey.
    const double factor = std::pow(3.0, contrast / 50.0);
    // Picture level: the mid-tone level, a gamma curve out = in^(2^(-value/50))
    // on 0..1. Black and white stay where they are; +50 lifts the mid-tones
    // (gamma 0.5, mid-grey to about 180), -50 sinks them (gamma 2, to about 64).
    // It differs from brightness, which moves black and white too.
    const double gamma = std::pow(2.0, -pictureLevel / 50.0);
    // Red, green, blue: a gain of 1 + value/100 (0.5 .. 1.5) on that channel.
    const double channelGain = 1.0 + gain / 100.0;

    Lut lut;
    for (int i = 0; i < 256; ++i) {
        double v = i;
        if (brightness != 0)
            v = clampLevel(v + offset);
        if (contrast != 0)
            v = clampLevel((v - 127.5) * factor + 127.5);
        if (pictureLevel != 0)
            v = 255.0 * std::pow(v / 255.0, gamma);
        if (gain != 0)
            v = clampLevel(v * channelGain);
        lut[size_t(i)] = uchar(std::lround(v));
    }
    return lut;
}

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix multiply(const Matrix &a, const Matrix &b) {
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[size_t(r)][size_t(c)] += a[size_t(r)][size_t(k)] * b[size_t(k)][size_t(c)];
    return m;
}

// Saturation and hue rotation about the grey axis with luma weights, as in the
// SVG/CSS colour-matrix filters `saturate` and `hueRotate`. Rows sum to 1, so
// greys stay grey.
Matrix saturationMatrix(double s) {
    return {{{0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s},
             {0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s},
             {0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s}}};
}

Matrix hueMatrix(double degrees) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {{{0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715,
              0.072 - c * 0.072 + s * 0.928},
             {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140,
              0.072 - c * 0.072 - s * 0.283},
             {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715,
              0.072 + c * 0.928 + s * 0.072}}};
}

// Binomial 1-4-6-4-1 weights; 5 taps, total 16.
inline int blur5(int a, int b, int c, int d, int e) {
    return a + 4 * (b + d) + 6 * c + e;
}

} // namespace

void applySharpness(QImage &image, int sharpness) {
    if (sharpness == 0 || image.isNull())
        return;
    // out = in + a * (in - blur): a > 0 is an unsharp mask (up to 2 at +50),
    // a < 0 blends towards the blur (the blur itself at -50). In 1/256ths.
    const int amount = sharpness > 0 ? sharpness * 512 / 50 : sharpness * 256 / 50;
    const int w = image.width(), h = image.height();

    // Horizontal pass into 16ths (at most 255 * 16), three channels a pixel.
    std::vector<quint16> rows(size_t(w) * size_t(h) * 3);
    std::vector<int> padded(size_t(w + 4) * 3);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = -2; x < w + 2; ++x) {
            const QRgb px = line[qBound(0, x, w - 1)];
            int *p = &padded[size_t(x + 2) * 3];
            p[0] = qRed(px);
            p[1] = qGreen(px);
            p[2] = qBlue(px);
        }
        quint16 *out = &rows[size_t(y) * size_t(w) * 3];
        const int *p = padded.data();
        for (int i = 0; i < w * 3; ++i)
            out[i] = quint16(blur5(p[i], p[i + 3], p[i + 6], p[i + 9], p[i + 12]));
    }

    // Vertical pass (in 256ths) and the mix with the original.
    for (int y = 0; y < h; ++y) {
        const quint16 *r[5];
        for (int k = 0; k < 5; ++k)
            r[k] = &rows[size_t(qBound(0, y + k - 2, h - 1)) * size_t(w) * 3];
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            int c[3] = {qRed(px), qGreen(px), qBlue(px)};
            for (int k = 0; k < 3; ++k) {
                const size_t i = size_t(x) * 3 + size_t(k);
                const int blurred = blur5(r[0][i], r[1][i], r[2][i], r[3][i], r[4][i]);
                const int diff = c[k] * 256 - blurred; // 256ths
                c[k] = clampByte(c[k] + ((amount * diff + (1 << 15)) >> 16));
            }
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
}

void applyToneCurves(QImage &image, int brightness, int contrast, int pictureLevel, int red,
                     int green, int blue) {
    if (image.isNull() || (brightness == 0 && contrast == 0 && pictureLevel == 0 && red == 0 &&
                           green == 0 && blue == 0))
        return;
    const Lut lr = toneCurve(brightness, contrast, pictureLevel, red);
    const Lut lg = toneCurve(brightness, contrast, pictureLevel, green);
    const Lut lb = toneCurve(brightness, contrast, pictureLevel, blue);
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            line[x] = qRgb(lr[size_t(qRed(px))], lg[size_t(qGreen(px))], lb[size_t(qBlue(px))]);
        }
    }
}

void applyColourMatrix(QImage &image, int colour, int hue) {
    if (image.isNull() || (colour == 0 && hue == 0))
        return;
    // Colour: saturation factor 1 + value/50 (grey at -50, double at +50).
    // Hue: rotation by value * 3.6 degrees (+-180 at +-50).
    const Matrix m = multiply(saturationMatrix(1.0 + colour / 50.0), hueMatrix(hue * 3.6));

    // Fixed point in 65536ths; each row's diagonal takes the rounding so that
    // the row sums to exactly 65536 and greys stay exactly grey.
    int q[3][3];
    for (int r = 0; r < 3; ++r) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
            q[r][c] = int(std::lround(m[size_t(r)][size_t(c)] * 65536.0));
            sum += q[r][c];
        }
        q[r][r] += 65536 - sum;
    }

    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            const int r = qRed(px), g = qGreen(px), b = qBlue(px);
            line[x] = qRgb(clampByte((q[0][0] * r + q[0][1] * g + q[0][2] * b + 32768) >> 16),
                           clampByte((q[1][0] * r + q[1][1] * g + q[1][2] * b + 32768) >> 16),
                           clampByte((q[2][0] * r + q[2][1] * g + q[2][2] * b + 32768) >> 16));
        }
    }
}

void makeGrey(QImage &image) {
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            const int v = (77 * qRed(px) + 150 * qGreen(px) + 29 * qBlue(px) + 128) >> 8;
            line[x] = qRgb(v, v, v);
        }
    }
}

} // namespace pixlo::detail
