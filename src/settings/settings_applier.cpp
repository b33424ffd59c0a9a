#include "settings/settings_applier.h"

#include "app/main_window.h"
#include "app/message_presenter.h"
#include "app/post_snap_command.h"
#include "app/snap_now_button.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"
#include "options/source_options.h"
#include "schedule/interval_dialog.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace pixlo {

namespace {

// Targa is selected at once; any other text selects PCX first, and then its
// own type when it names one exactly: a misspelt type ("jpg") still leaves a
// valid one selected.
void applyFileType(FileTypeMenu &menu, const QString &text) {
    const std::optional<PictureType> type = pictureTypeNamed(text);
    if (type == PictureType::Tga) {
        menu.selectType(*type);
        return;
    }
    menu.selectType(PictureType::Pcx);
    if (type && *type != PictureType::Pcx)
        menu.selectType(*type);
}

// The whole line first, as the writer wrote it, so that a path with a comma
// in it is not mistaken for the shorter path before the comma; the field
// second. A directory that is not there (a disk not mounted) leaves the
// start-up directory in force and is awaited: the user is told, and the
// settings keep it until another directory is picked. It is no reason to
// give up the other settings.
void applyDirectory(MainWindow &window, const StoredSettings &s) {
    if (s.directory.isEmpty())
        return;
    FileNameDialog &naming = window.fileNameDialog();
    if (naming.selectStoredDirectory(s.directoryLine))
        return;
    if (s.directory != s.directoryLine && naming.selectStoredDirectory(s.directory))
        return;
    naming.awaitStoredDirectory(s.directoryLine);
    window.messages().notify(
        QStringLiteral("Pixlo"),
        QObject::tr("The output directory\r%1\ris not available (is its disk mounted?).\r\r"
                    "Until it is, pictures are saved in\r%2\r\rThe settings keep %1 until "
                    "another directory is chosen with File / Set FileName.")
            .arg(s.directoryLine, naming.filepath()));
}

void applyLine(MainWindow &window, const StoredSettings &s, int line) {
    DeviceProperties &device = window.device().properties();
    SourceOptions &source = window.sourceOptions();
    switch (line) {
    case 2:
        if (s.stillVideo)
            source.clickStillVideo();
        else
            source.clickMovingVideo();
        break;
    case 3:
        if (s.tapeInput)
            source.clickTapeInput();
        else
            source.clickCameraInput();
        break;
    case 4:
        window.no_monitor->setChecked(s.noMonitor);
        device.monitorConnected = s.noMonitor ? 0 : 1;
        break;
    case 5:
        window.JPG_QU->setText(s.jpegQualityText);
        device.jpegQuality = s.jpegQuality;
        break;
    case 6:
        window.interval->setText(s.interval);
        break;
    case 7:
        applyFileType(window.fileTypeMenu(), s.fileType);
        break;
    case 8:
        // Any width but the five sizes' leaves the size as it is.
        window.fileTypeMenu().selectSize(s.snapWidth);
        break;
    case 9:
    case 10:
        break; // the naming is applied with its counter, line 11
    case 11:
        window.FILEN->setText(window.fileNameDialog().applyStoredNaming(
            s.counterMode ? 1 : 0, s.name, numericValue(s.counter)));
        break;
    case 12:
        applyDirectory(window, s);
        break;
    case 13:
        window.intervalDialog().setCalvalText(s.calval);
        break;
    case 14:
        window.intervalDialog().setExactMode(s.exactMode);
        break;
    case 15:
        window.intervalDialog().setAddMode(s.quickAdd);
        break;
    // The three options run their click effects when their value changes.
    case 16:
        window.ae_autoload->setChecked(s.autoLoad);
        break;
    case 17:
        window.ae_autosave->setChecked(s.autoSave);
        break;
    case 18:
        window.ae_autostart->setChecked(s.startOnLoad);
        break;
    // The times wait for LOAD TIMES; the boxes stay as they are.
    case 19:
        window.AESTART = s.aeStart;
        break;
    case 20:
        window.AESTOP = s.aeStop;
        break;
    case 21:
        // The check mark alone: start-up sets the width from it afterwards.
        window.AE->setChecked(s.aePanel);
        break;
    case 22:
        window.postSnapCommand().setCommandLine(s.command);
        break;
    case 23:
        device.colorMode = s.colorMode;
        window.MNU_BW->setChecked(!device.colorMode);
        break;
    case 24:
        device.brightness = s.brightness;
        break;
    case 25:
        device.contrast = s.contrast;
        break;
    case 26:
        device.pictureLevel = s.pictureLevel;
        break;
    case 27:
        device.sharpness = s.sharpness;
        break;
    case 28:
        window.MNU_SOS->setChecked(s.noDelayOnStart);
        break;
    case 29:
        if (s.snapNowDelay)
            window.snapNow().selectDelayOption();
        else
            window.snapNow().selectStopOption();
        break;
    case 30:
        device.color = s.color;
        break;
    case 31:
        device.hue = s.hue;
        break;
    case 32:
        device.red = s.red;
        break;
    case 33:
        device.green = s.green;
        break;
    case 34:
        device.blue = s.blue;
        break;
    case 35:
        if (s.printerPort)
            device.printerPort = *s.printerPort;
        break;
    case 36:
        device.optimizePalette = s.optimizePalette;
        break;
    case 37:
        device.colorDepth = s.colorDepth;
        break;
    default:
        break;
    }
}

} // namespace

void applySettings(MainWindow &window, const StoredSettings &settings, int lastLine) {
    for (int line = 2; line <= lastLine; ++line)
        applyLine(window, settings, line);
}

} // namespace pixlo
