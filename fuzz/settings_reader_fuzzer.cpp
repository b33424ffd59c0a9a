// The settings reader on arbitrary bytes: a hand-edited, truncated or
// corrupted pixlo.ini must never crash it, and whatever it takes from such a
// file must survive Save Settings and the next start unchanged.

#include "fuzz_check.h"
#include "core/settings_format.h"

#include <cstddef>
#include <cstdint>

using namespace pixlo;

namespace {

const QString kVersion = QStringLiteral("version 2.08");

// The values a save stores as numbers or truths, which must come back exactly.
bool sameStoredValues(const StoredSettings &a, const StoredSettings &b) {
    return a.stillVideo == b.stillVideo && a.tapeInput == b.tapeInput &&
           a.noMonitor == b.noMonitor && a.jpegQuality == b.jpegQuality &&
           a.interval == b.interval && a.snapWidth == b.snapWidth && a.snapHeight == b.snapHeight &&
           a.counterMode == b.counterMode && a.counter == b.counter && a.calval == b.calval &&
           a.exactMode == b.exactMode && a.quickAdd == b.quickAdd && a.autoLoad == b.autoLoad &&
           a.autoSave == b.autoSave && a.startOnLoad == b.startOnLoad && a.aePanel == b.aePanel &&
           a.colorMode == b.colorMode && a.brightness == b.brightness && a.contrast == b.contrast &&
           a.pictureLevel == b.pictureLevel && a.sharpness == b.sharpness &&
           a.noDelayOnStart == b.noDelayOnStart && a.snapNowDelay == b.snapNowDelay &&
           a.color == b.color && a.hue == b.hue && a.red == b.red && a.green == b.green &&
           a.blue == b.blue && a.printerPort == b.printerPort &&
           a.optimizePalette == b.optimizePalette && a.colorDepth == b.colorDepth;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const SettingsReadResult read = readSettings(content, kVersion);

    FUZZ_CHECK(read.lastLineApplied >= 0 && read.lastLineApplied <= 37);
    if (read.complete) {
        FUZZ_CHECK(read.lastLineApplied == (read.fileVersion > 2.04 ? 37 : 34));
        FUZZ_CHECK(read.failure.isEmpty());
        FUZZ_CHECK(read.rewrite == (read.fileVersion < 2.08));
    } else {
        FUZZ_CHECK(!read.failure.isEmpty());
        FUZZ_CHECK(!read.rewrite);
    }
    // The reason quotes the offending value cut short, never a megabyte of it.
    FUZZ_CHECK(read.failure.size() < 200);

    // The run goes on with whatever was applied, complete or not, and may save
    // it: the saved file must read back whole with the same values.
    const QByteArray saved = formatSettings(read.values, kVersion);
    const SettingsReadResult again = readSettings(saved, kVersion);
    FUZZ_CHECK(again.complete);
    FUZZ_CHECK(again.lastLineApplied == 37);
    FUZZ_CHECK(!again.rewrite);
    FUZZ_CHECK(sameStoredValues(read.values, again.values));

    // From then on each save writes the same bytes: nothing drifts over restarts.
    const QByteArray savedAgain = formatSettings(again.values, kVersion);
    FUZZ_CHECK(formatSettings(readSettings(savedAgain, kVersion).values, kVersion) == savedAgain);
    return 0;
}
