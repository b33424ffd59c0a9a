#include "core/settings_line_format.h"

#include "text/numeric_text.h"

#include <cmath>
#include <limits>

namespace pixlo {

namespace {

// Lines that every version of the file has.
constexpr double kEveryVersion = -std::numeric_limits<double>::infinity();
// Files of this version and older end before the printer port's line.
constexpr double kLastVersionWithoutDeviceLines = 2.04;

constexpr double kInt16Min = std::numeric_limits<qint16>::min();
constexpr double kInt16Max = std::numeric_limits<qint16>::max();
constexpr double kInt32Min = std::numeric_limits<qint32>::min();
constexpr double kInt32Max = std::numeric_limits<qint32>::max();

// ---- written forms -------------------------------------------------------

QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString truth(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString number(long long value) {
    return signedNumber(value);
}

// A line break inside a text would move every later value onto the wrong line.
QString writtenText(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// ---- read forms ----------------------------------------------------------

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// From the first non-blank character up to the first comma or the end of
// the line, without blanks at its end.
QString field(const QString &line) {
    int begin = 0;
    while (begin < line.size() && isBlank(line[begin]))
        ++begin;
    int end = line.indexOf(QLatin1Char(','), begin);
    if (end < 0)
        end = line.size();
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

// A field that is a number and nothing else: sign, digits, fraction,
// exponent ("12", "-3", "2.5", "1e3"); "12abc" and "" are not numbers.
std::optional<double> wholeFieldNumber(const QString &text) {
    if (text.isEmpty() || numberPrefixLength(text) != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A value quoted in a failure reason, cut short: it may be a megabyte of garbage.
QString quoted(const QString &value) {
    constexpr int kShown = 40;
    if (value.size() <= kShown)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return QLatin1Char('"') + value.left(kShown) + QStringLiteral("...\"");
}

// The whole number an integer property takes: fractions go to the nearest
// whole number, ties to the even one.
std::optional<int> integerIn(double value, double min, double max) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= min && rounded <= max))
        return std::nullopt;
    return static_cast<int>(rounded);
}

// A number from a numeric line that selects rather than feeds: a value no
// int holds exactly cannot name a size, so it reads as 0.
int wholeIntOrZero(double value) {
    if (value != std::floor(value) || value < kInt32Min || value > kInt32Max)
        return 0;
    return static_cast<int>(value);
}

bool readTruth(const QString &line, bool *value, QString *why) {
    const QString f = field(line);
    // Deliberately lenient: case is not significant, so a hand-edited "true"
    // reads as True rather than making the whole file unreadable.
    if (f.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (f.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    if (const auto n = wholeFieldNumber(f)) {
        *value = *n != 0;
        return true;
    }
    *why = quoted(f) + QStringLiteral(" is neither True, False nor a number");
    return false;
}

bool readInteger(const QString &line, double min, double max, int *value, QString *why) {
    const QString f = field(line);
    const auto n = wholeFieldNumber(f);
    if (!n) {
        *why = quoted(f) + QStringLiteral(" is not a number");
        return false;
    }
    const auto i = integerIn(*n, min, max);
    if (!i) {
        *why = quoted(f) + QStringLiteral(" is out of range");
        return false;
    }
    *value = *i;
    return true;
}

bool readInt16(const QString &line, int *value, QString *why) {
    return readInteger(line, kInt16Min, kInt16Max, value, why);
}

bool readCheckBox(const QString &line, bool *value, QString *why) {
    int n = 0;
    if (!readInteger(line, kInt16Min, kInt16Max, &n, why))
        return false;
    *value = n != 0;
    return true;
}

bool numericFlag(const QString &line) {
    return numericValue(line) != 0;
}

using Values = StoredSettings;
using Line = SettingsLine;

// ---- row makers ----------------------------------------------------------
// Most lines hold one member in one of a few forms; a maker gives the row of
// such a line from the member alone. The lambdas capture nothing (the member
// is a template argument), so they serve as the row's function pointers.

// "0" or "1"; read as any number, which is true unless it is 0.
template <bool Values::*member> SettingsLineRow flagRow(Line line, const QString &defaultText) {
    return {line, defaultText, kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = numericFlag(l);
                return true;
            },
            [](const Values &s) { return flag(s.*member); }};
}

// "True" or "False" (readTruth).
template <bool Values::*member>
SettingsLineRow truthRow(Line line, const QString &defaultText,
                         double absentUpToVersion = kEveryVersion) {
    return {
        line, defaultText, absentUpToVersion,
        [](const QString &l, Values &s, QString *why) { return readTruth(l, &(s.*member), why); },
        [](const Values &s) { return truth(s.*member); }};
}

// A check box's value, written " 1" or " 0" (readCheckBox).
template <bool Values::*member> SettingsLineRow checkBoxRow(Line line, const QString &defaultText) {
    return {line, defaultText, kEveryVersion,
            [](const QString &l, Values &s, QString *why) {
                return readCheckBox(l, &(s.*member), why);
            },
            [](const Values &s) { return number(s.*member ? 1 : 0); }};
}

// A 16-bit number (readInt16).
template <int Values::*member> SettingsLineRow int16Row(Line line, const QString &defaultText) {
    return {
        line, defaultText, kEveryVersion,
        [](const QString &l, Values &s, QString *why) { return readInt16(l, &(s.*member), why); },
        [](const Values &s) { return number(s.*member); }};
}

// A text, read as a field.
template <QString Values::*member> SettingsLineRow fieldRow(Line line, const QString &defaultText) {
    return {line, defaultText, kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = field(l);
                return true;
            },
            [](const Values &s) { return writtenText(s.*member); }};
}

// A text, read as the whole line, commas included.
template <QString Values::*member>
SettingsLineRow wholeLineRow(Line line, const QString &defaultText) {
    return {line, defaultText, kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = l;
                return true;
            },
            [](const Values &s) { return writtenText(s.*member); }};
}

// A caption that shows a number: read as the number the line starts with.
template <QString Values::*member>
SettingsLineRow numberTextRow(Line line, const QString &defaultText) {
    return {line, defaultText, kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = plainNumber(numericValue(l));
                return true;
            },
            [](const Values &s) { return writtenText(s.*member); }};
}

} // namespace

QString settingsHeader(const QString &versionCaption) {
    return QStringLiteral("DO NOT EDIT THIS FILE!  ") + writtenText(versionCaption);
}

// A row each: the line, its text in the default file, the last file version
// without it, how it is read, how it is written. The rows stand in file
// order: the reader takes each row's line from its place in the file.
const std::vector<SettingsLineRow> &settingsLines() {
    static const std::vector<SettingsLineRow> rows = {
        flagRow<&Values::stillVideo>(Line::StillVideo, QStringLiteral("0")),
        truthRow<&Values::tapeInput>(Line::TapeInput, QStringLiteral("1")),
        flagRow<&Values::noMonitor>(Line::NoMonitor, QStringLiteral("1")),
        // A fraction goes to the nearest whole number.
        {Line::JpegQuality, QStringLiteral(" 60"), kEveryVersion,
         [](const QString &l, Values &s, QString *why) {
             const double value = numericValue(l);
             const auto quality = integerIn(value, kInt16Min, kInt16Max);
             if (!quality) {
                 *why = QStringLiteral("JPEG quality %1 is out of range").arg(plainNumber(value));
                 return false;
             }
             s.jpegQuality = *quality;
             return true;
         },
         [](const Values &s) { return number(s.jpegQuality); }},
        numberTextRow<&Values::interval>(Line::Interval, QStringLiteral("10")),
        fieldRow<&Values::fileType>(Line::FileType, pictureTypeText(kDefaultPictureType)),
        // Width and height, separated by the comma.
        {Line::SnapSize, QStringLiteral(" 320, 240"), kEveryVersion,
         [](const QString &l, Values &s, QString *) {
             const int comma = l.indexOf(QLatin1Char(','));
             s.snapWidth = wholeIntOrZero(numericValue(l));
             s.snapHeight = comma < 0 ? 0 : wholeIntOrZero(numericValue(l.mid(comma + 1)));
             return true;
         },
         [](const Values &s) {
             return number(s.snapWidth) + QLatin1Char(',') + number(s.snapHeight);
         }},
        flagRow<&Values::counterMode>(Line::CounterMode, QStringLiteral("1")),
        wholeLineRow<&Values::name>(Line::Name, QStringLiteral("PX_")),
        // The number; the naming cuts and pads it to the counter's five digits.
        numberTextRow<&Values::counter>(Line::Counter, QStringLiteral("00000")),
        {Line::Directory, QString(), kEveryVersion,
         [](const QString &l, Values &s, QString *) {
             s.directory = field(l);
             s.directoryLine = l;
             return true;
         },
         [](const Values &s) { return writtenText(s.directory); }},
        numberTextRow<&Values::calval>(Line::Calval, QStringLiteral("0")),
        truthRow<&Values::exactMode>(Line::ExactMode, QStringLiteral("False")),
        checkBoxRow<&Values::quickAdd>(Line::QuickAdd, QStringLiteral(" 1")),
        checkBoxRow<&Values::autoLoad>(Line::AutoLoad, QStringLiteral("0")),
        checkBoxRow<&Values::autoSave>(Line::AutoSave, QStringLiteral("0")),
        checkBoxRow<&Values::startOnLoad>(Line::StartOnLoad, QStringLiteral("0")),
        fieldRow<&Values::aeStart>(Line::AeStart, QString()),
        fieldRow<&Values::aeStop>(Line::AeStop, QString()),
        truthRow<&Values::aePanel>(Line::AePanel, QStringLiteral("False")),
        wholeLineRow<&Values::command>(Line::Command, QString()),
        truthRow<&Values::colorMode>(Line::ColorMode, QStringLiteral("True")),
        int16Row<&Values::brightness>(Line::Brightness, QStringLiteral("0")),
        int16Row<&Values::contrast>(Line::Contrast, QStringLiteral("0")),
        int16Row<&Values::pictureLevel>(Line::PictureLevel, QStringLiteral("0")),
        int16Row<&Values::sharpness>(Line::Sharpness, QStringLiteral("0")),
        truthRow<&Values::noDelayOnStart>(Line::NoDelayOnStart, QStringLiteral("True")),
        // Only "False" itself selects stopping; any other text the delay.
        {Line::SnapNowDelay, QStringLiteral("False"), kEveryVersion,
         [](const QString &l, Values &s, QString *) {
             s.snapNowDelay = field(l) != QLatin1String("False");
             return true;
         },
         [](const Values &s) { return truth(s.snapNowDelay); }},
        int16Row<&Values::color>(Line::Color, QStringLiteral("0")),
        int16Row<&Values::hue>(Line::Hue, QStringLiteral("0")),
        int16Row<&Values::red>(Line::Red, QStringLiteral("0")),
        int16Row<&Values::green>(Line::Green, QStringLiteral("0")),
        int16Row<&Values::blue>(Line::Blue, QStringLiteral("0")),
        // Empty leaves the port as the device has it.
        {Line::PrinterPort, QString(), kLastVersionWithoutDeviceLines,
         [](const QString &l, Values &s, QString *why) {
             if (field(l).isEmpty()) {
                 s.printerPort.reset();
                 return true;
             }
             int port = 0;
             if (!readInt16(l, &port, why))
                 return false;
             s.printerPort = port;
             return true;
         },
         [](const Values &s) { return s.printerPort ? number(*s.printerPort) : QString(); }},
        truthRow<&Values::optimizePalette>(Line::OptimizePalette, QStringLiteral("True"),
                                           kLastVersionWithoutDeviceLines),
        // A 32-bit property.
        {Line::ColorDepth, QStringLiteral(" 24"), kLastVersionWithoutDeviceLines,
         [](const QString &l, Values &s, QString *why) {
             return readInteger(l, kInt32Min, kInt32Max, &s.colorDepth, why);
         },
         [](const Values &s) { return number(s.colorDepth); }},
    };
    return rows;
}

} // namespace pixlo
