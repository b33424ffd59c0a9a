#include "settings/settings_line_format.h"

#include "core/auto_event_schedule.h"
#include "core/naming_model.h"
#include "core/output_options.h"
#include "core/post_snap_command_settings.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/source_options_model.h"
#include "core/timing_mode_model.h"
#include "device/capture_device.h"
#include "settings/device_settings_rules.h"
#include "settings/settings_models.h"
#include "text/numeric_text.h"

#include <QDir>
#include <QFileInfo>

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
template <bool Values::*member>
SettingsLineRow flagRow(Line line, const QString &defaultText, ModelValue model) {
    return {line,
            defaultText,
            kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = numericFlag(l);
                return true;
            },
            [](const Values &s) { return flag(s.*member); },
            model};
}

// "True" or "False" (readTruth).
template <bool Values::*member>
SettingsLineRow truthRow(Line line, const QString &defaultText, ModelValue model,
                         double absentUpToVersion = kEveryVersion) {
    return {
        line,
        defaultText,
        absentUpToVersion,
        [](const QString &l, Values &s, QString *why) { return readTruth(l, &(s.*member), why); },
        [](const Values &s) { return truth(s.*member); },
        model};
}

// A check box's value, written " 1" or " 0" (readCheckBox).
template <bool Values::*member>
SettingsLineRow checkBoxRow(Line line, const QString &defaultText, ModelValue model) {
    return {line,
            defaultText,
            kEveryVersion,
            [](const QString &l, Values &s, QString *why) {
                return readCheckBox(l, &(s.*member), why);
            },
            [](const Values &s) { return number(s.*member ? 1 : 0); },
            model};
}

// A 16-bit number (readInt16).
template <int Values::*member>
SettingsLineRow int16Row(Line line, const QString &defaultText, ModelValue model) {
    return {
        line,
        defaultText,
        kEveryVersion,
        [](const QString &l, Values &s, QString *why) { return readInt16(l, &(s.*member), why); },
        [](const Values &s) { return number(s.*member); },
        model};
}

// A text, read as a field.
template <QString Values::*member>
SettingsLineRow fieldRow(Line line, const QString &defaultText, ModelValue model) {
    return {line,
            defaultText,
            kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = field(l);
                return true;
            },
            [](const Values &s) { return writtenText(s.*member); },
            model};
}

// A text, read as the whole line, commas included.
template <QString Values::*member>
SettingsLineRow wholeLineRow(Line line, const QString &defaultText, ModelValue model) {
    return {line,
            defaultText,
            kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = l;
                return true;
            },
            [](const Values &s) { return writtenText(s.*member); },
            model};
}

// A caption that shows a number: read as the number the line starts with.
template <QString Values::*member>
SettingsLineRow numberTextRow(Line line, const QString &defaultText, ModelValue model) {
    return {line,
            defaultText,
            kEveryVersion,
            [](const QString &l, Values &s, QString *) {
                s.*member = plainNumber(numericValue(l));
                return true;
            },
            [](const Values &s) { return writtenText(s.*member); },
            model};
}

// ---- model values ----------------------------------------------------------
// Where a line's value lives in the running program. Like the row makers,
// each binder's lambdas capture nothing: the model, its getter and setter
// and the member are template arguments.

using Models = SettingsModels;

// A model's value through its getter and setter, as the member holds it.
template <auto model, auto member, auto get, auto set> ModelValue modelValue() {
    return {[](const Values &s, const Models &m) {
                if (m.*model)
                    ((m.*model)->*set)(s.*member);
            },
            [](const Models &m, Values &s) {
                if (m.*model)
                    s.*member = ((m.*model)->*get)();
            }};
}

// A value the device alone holds (the picture adjustments).
template <int Values::*member, int DeviceProperties::*property> ModelValue deviceValue() {
    return {[](const Values &s, const Models &m) {
                if (m.device)
                    m.device->*property = s.*member;
            },
            [](const Models &m, Values &s) {
                if (m.device)
                    s.*member = m.device->*property;
            }};
}

// The naming's mode and name are applied with its counter, as one step.
template <auto member, auto namingMember> ModelValue namingPart() {
    return {[](const Values &, const Models &) {},
            [](const Models &m, Values &s) {
                if (m.naming)
                    s.*member = m.naming->naming().*namingMember;
            }};
}

// The whole line first, as the writer wrote it, so that a path with a comma
// in it is not mistaken for the shorter path before the comma; the field
// second. A directory that is not there (a disk not mounted) leaves the
// directory in force as it is and is awaited: the settings keep it until
// another directory is chosen. It is no reason to give up the other settings.
void applyDirectory(const Values &s, const Models &m) {
    if (!m.naming || s.directory.isEmpty())
        return;
    const QDir base(m.programDirectory);
    for (const QString &stored : {s.directoryLine, s.directory}) {
        const QFileInfo info(m.programDirectory.isEmpty() ? stored : base.absoluteFilePath(stored));
        if (!stored.isEmpty() && info.isDir()) {
            m.naming->setDirectory(info.absoluteFilePath());
            return;
        }
    }
    m.naming->awaitDirectory(s.directoryLine);
}

} // namespace

QString settingsHeader(const QString &versionCaption) {
    return QStringLiteral("DO NOT EDIT THIS FILE!  ") + writtenText(versionCaption);
}

// A row each: the line, its text in the default file, the last file version
// without it, how it is read, how it is written, and the model value it is
// read into and written from. The rows stand in file order: the reader takes
// each row's line from its place in the file.
const std::vector<SettingsLineRow> &settingsLines() {
    using Source = SourceOptionsModel;
    using Output = OutputOptions;
    using Timing = TimingModeModel;
    using Events = AutoEventSchedule;
    using Device = DeviceProperties;
    static const std::vector<SettingsLineRow> rows = {
        // The source options: the device holds its own copy of each.
        flagRow<&Values::stillVideo>(Line::StillVideo, QStringLiteral("0"),
                                     {[](const Values &s, const Models &m) {
                                          if (m.source)
                                              m.source->setStillVideo(s.stillVideo);
                                          if (m.device)
                                              m.device->stillVideo = s.stillVideo ? 1 : 0;
                                      },
                                      [](const Models &m, Values &s) {
                                          if (m.source)
                                              s.stillVideo = m.source->stillVideo();
                                      }}),
        truthRow<&Values::tapeInput>(Line::TapeInput, QStringLiteral("1"),
                                     {[](const Values &s, const Models &m) {
                                          if (m.source)
                                              m.source->setCameraInput(!s.tapeInput);
                                          if (m.device)
                                              m.device->cameraInput = !s.tapeInput;
                                      },
                                      [](const Models &m, Values &s) {
                                          if (m.source)
                                              s.tapeInput = !m.source->cameraInput();
                                      }}),
        flagRow<&Values::noMonitor>(Line::NoMonitor, QStringLiteral("1"),
                                    {[](const Values &s, const Models &m) {
                                         if (m.source)
                                             m.source->setNoMonitor(s.noMonitor);
                                         if (m.device)
                                             m.device->monitorConnected = s.noMonitor ? 0 : 1;
                                     },
                                     [](const Models &m, Values &s) {
                                         if (m.source)
                                             s.noMonitor = m.source->noMonitor();
                                     }}),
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
         [](const Values &s) { return number(s.jpegQuality); },
         modelValue<&Models::output, &Values::jpegQuality, &Output::jpegQuality,
                    &Output::setJpegQuality>()},
        numberTextRow<&Values::interval>(
            Line::Interval, QStringLiteral("10"),
            modelValue<&Models::run, &Values::interval, &RunState::interval,
                       &RunState::setInterval>()),
        fieldRow<&Values::fileType>(Line::FileType, pictureTypeText(kDefaultPictureType),
                                    {[](const Values &s, const Models &m) {
                                         if (m.output)
                                             m.output->setPictureType(storedPictureType(s.fileType));
                                     },
                                     [](const Models &m, Values &s) {
                                         if (m.output)
                                             s.fileType = pictureTypeText(m.output->pictureType());
                                     }}),
        // Width and height, separated by the comma. A width that is none of
        // the snap sizes leaves the size in force.
        {Line::SnapSize, QStringLiteral(" 320, 240"), kEveryVersion,
         [](const QString &l, Values &s, QString *) {
             const int comma = l.indexOf(QLatin1Char(','));
             s.snapWidth = wholeIntOrZero(numericValue(l));
             s.snapHeight = comma < 0 ? 0 : wholeIntOrZero(numericValue(l.mid(comma + 1)));
             return true;
         },
         [](const Values &s) {
             return number(s.snapWidth) + QLatin1Char(',') + number(s.snapHeight);
         },
         {[](const Values &s, const Models &m) {
              if (m.output)
                  m.output->selectSnapSize(s.snapWidth);
              const std::optional<SnapSize> size = snapSizeOfWidth(s.snapWidth);
              if (m.device && size) {
                  m.device->snapWidth = size->width;
                  m.device->snapHeight = size->height;
              }
          },
          [](const Models &m, Values &s) {
              if (m.output) {
                  s.snapWidth = m.output->snapSize().width;
                  s.snapHeight = m.output->snapSize().height;
              }
          }}},
        flagRow<&Values::counterMode>(Line::CounterMode, QStringLiteral("1"),
                                      namingPart<&Values::counterMode, &naming::Naming::counterMode>()),
        wholeLineRow<&Values::name>(Line::Name, QStringLiteral("PX_"),
                                    namingPart<&Values::name, &naming::Naming::name>()),
        // The number; the naming cuts and pads it to the counter's five digits.
        numberTextRow<&Values::counter>(
            Line::Counter, QStringLiteral("00000"),
            {[](const Values &s, const Models &m) {
                 if (!m.naming)
                     return;
                 const naming::StoredNaming stored =
                     naming::storedNaming(s.counterMode ? 1 : 0, s.name, numericValue(s.counter));
                 m.naming->setFileName(stored.counterMode, stored.name, stored.counter);
             },
             namingPart<&Values::counter, &naming::Naming::counter>().collect}),
        {Line::Directory, QString(), kEveryVersion,
         [](const QString &l, Values &s, QString *) {
             s.directory = field(l);
             s.directoryLine = l;
             return true;
         },
         [](const Values &s) { return writtenText(s.directory); },
         {applyDirectory,
          [](const Models &m, Values &s) {
              if (m.naming)
                  s.directory = m.naming->storedDirectory();
          }}},
        numberTextRow<&Values::calval>(
            Line::Calval, QStringLiteral("0"),
            modelValue<&Models::timing, &Values::calval, &Timing::calibratedMinimum,
                       &Timing::setCalibratedMinimum>()),
        truthRow<&Values::exactMode>(
            Line::ExactMode, QStringLiteral("False"),
            modelValue<&Models::timing, &Values::exactMode, &Timing::isExact, &Timing::setExact>()),
        checkBoxRow<&Values::quickAdd>(Line::QuickAdd, QStringLiteral(" 1"),
                                       modelValue<&Models::timing, &Values::quickAdd,
                                                  &Timing::isAddMode, &Timing::setAddMode>()),
        checkBoxRow<&Values::autoLoad>(Line::AutoLoad, QStringLiteral("0"),
                                       modelValue<&Models::autoEvents, &Values::autoLoad,
                                                  &Events::autoLoad, &Events::setAutoLoad>()),
        checkBoxRow<&Values::autoSave>(Line::AutoSave, QStringLiteral("0"),
                                       modelValue<&Models::runOptions, &Values::autoSave,
                                                  &RunOptions::autoSave, &RunOptions::setAutoSave>()),
        checkBoxRow<&Values::startOnLoad>(
            Line::StartOnLoad, QStringLiteral("0"),
            modelValue<&Models::autoEvents, &Values::startOnLoad, &Events::startOnLoad,
                       &Events::setStartOnLoad>()),
        // The stored times wait for LOAD TIMES; the times in force stay as they are.
        fieldRow<&Values::aeStart>(Line::AeStart, QString(),
                                   modelValue<&Models::autoEvents, &Values::aeStart,
                                              &Events::startTimeToSave, &Events::setStoredStartTime>()),
        fieldRow<&Values::aeStop>(Line::AeStop, QString(),
                                  modelValue<&Models::autoEvents, &Values::aeStop,
                                             &Events::stopTimeToSave, &Events::setStoredStopTime>()),
        truthRow<&Values::aePanel>(Line::AePanel, QStringLiteral("False"),
                                   modelValue<&Models::autoEvents, &Values::aePanel,
                                              &Events::isPanelShown, &Events::setPanelShown>()),
        wholeLineRow<&Values::command>(
            Line::Command, QString(),
            modelValue<&Models::command, &Values::command, &PostSnapCommandSettings::commandLine,
                       &PostSnapCommandSettings::setCommandLine>()),
        truthRow<&Values::colorMode>(Line::ColorMode, QStringLiteral("True"),
                                     {[](const Values &s, const Models &m) {
                                          if (m.source)
                                              m.source->setColourMode(s.colorMode);
                                          if (m.device)
                                              m.device->colorMode = s.colorMode;
                                      },
                                      [](const Models &m, Values &s) {
                                          if (m.source)
                                              s.colorMode = m.source->colourMode();
                                      }}),
        int16Row<&Values::brightness>(Line::Brightness, QStringLiteral("0"),
                                      deviceValue<&Values::brightness, &Device::brightness>()),
        int16Row<&Values::contrast>(Line::Contrast, QStringLiteral("0"),
                                    deviceValue<&Values::contrast, &Device::contrast>()),
        int16Row<&Values::pictureLevel>(Line::PictureLevel, QStringLiteral("0"),
                                        deviceValue<&Values::pictureLevel, &Device::pictureLevel>()),
        int16Row<&Values::sharpness>(Line::Sharpness, QStringLiteral("0"),
                                     deviceValue<&Values::sharpness, &Device::sharpness>()),
        truthRow<&Values::noDelayOnStart>(
            Line::NoDelayOnStart, QStringLiteral("True"),
            modelValue<&Models::runOptions, &Values::noDelayOnStart, &RunOptions::noDelayOnStart,
                       &RunOptions::setNoDelayOnStart>()),
        // Only "False" itself selects stopping; any other text the delay.
        {Line::SnapNowDelay, QStringLiteral("False"), kEveryVersion,
         [](const QString &l, Values &s, QString *) {
             s.snapNowDelay = field(l) != QLatin1String("False");
             return true;
         },
         [](const Values &s) { return truth(s.snapNowDelay); },
         modelValue<&Models::runOptions, &Values::snapNowDelay, &RunOptions::snapNowKeepsRun,
                    &RunOptions::setSnapNowKeepsRun>()},
        int16Row<&Values::color>(Line::Color, QStringLiteral("0"),
                                 deviceValue<&Values::color, &Device::color>()),
        int16Row<&Values::hue>(Line::Hue, QStringLiteral("0"),
                               deviceValue<&Values::hue, &Device::hue>()),
        int16Row<&Values::red>(Line::Red, QStringLiteral("0"),
                               deviceValue<&Values::red, &Device::red>()),
        int16Row<&Values::green>(Line::Green, QStringLiteral("0"),
                                 deviceValue<&Values::green, &Device::green>()),
        int16Row<&Values::blue>(Line::Blue, QStringLiteral("0"),
                                deviceValue<&Values::blue, &Device::blue>()),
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
         [](const Values &s) { return s.printerPort ? number(*s.printerPort) : QString(); },
         {[](const Values &s, const Models &m) {
              if (m.device && s.printerPort)
                  m.device->printerPort = *s.printerPort;
          },
          [](const Models &m, Values &s) {
              if (m.device)
                  s.printerPort = m.device->printerPort;
          }}},
        truthRow<&Values::optimizePalette>(Line::OptimizePalette, QStringLiteral("True"),
                                           {[](const Values &s, const Models &m) {
                                                if (m.output)
                                                    m.output->setOptimizePalette(s.optimizePalette);
                                                if (m.device)
                                                    m.device->optimizePalette = s.optimizePalette;
                                            },
                                            [](const Models &m, Values &s) {
                                                if (m.output)
                                                    s.optimizePalette = m.output->optimizePalette();
                                            }},
                                           kLastVersionWithoutDeviceLines),
        // A 32-bit property.
        {Line::ColorDepth, QStringLiteral(" 24"), kLastVersionWithoutDeviceLines,
         [](const QString &l, Values &s, QString *why) {
             return readInteger(l, kInt32Min, kInt32Max, &s.colorDepth, why);
         },
         [](const Values &s) { return number(s.colorDepth); },
         {[](const Values &s, const Models &m) {
              if (m.output)
                  m.output->setColourDepth(s.colorDepth);
              if (m.device)
                  m.device->colorDepth = s.colorDepth;
          },
          [](const Models &m, Values &s) {
              if (m.output)
                  s.colorDepth = m.output->colourDepth();
          }}},
    };
    return rows;
}

} // namespace pixlo
