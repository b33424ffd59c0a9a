#pragma once

#include "device/picture_type.h"

#include <QMap>
#include <QObject>
#include <QString>

class QAction;
class QLabel;
class QWidget;

namespace pixlo {

class OutputOptions;

// The "File t&ype" and "Snap Si&ze" menus and the JPEG quality item: show
// the output options (check marks, the SAVETYPE/SSIZE/JPG_QU labels) and
// edit them.
class FileTypeMenu : public QObject {
    Q_OBJECT
public:
    // The main window's items and labels that show the output options.
    struct Controls {
        QMap<PictureType, QAction *> typeItems;
        QAction *MNU_320 = nullptr, *MNU_500 = nullptr, *MNU_640 = nullptr, *MNU_800 = nullptr,
                *MNU_1500 = nullptr, *MNU_JPEGQ = nullptr;
        QAction *MNU_SOURCE_SIZE = nullptr; // "Source Size"
        QLabel *SAVETYPE = nullptr, *SSIZE = nullptr, *Label2 = nullptr, *JPG_QU = nullptr;
        QWidget *dialogParent = nullptr;
    };
    FileTypeMenu(const Controls &controls, OutputOptions &options);

    // The type and the snap size chosen.
    PictureType type() const;
    QString sizeCaption() const;

    void selectType(PictureType type);
    // width is 320, 500, 640, 800 or 1500; false (and nothing changed) for
    // any other width.
    bool selectSize(int width);
    // "Source Size" on; a click on one of the five sizes turns it off.
    void selectSourceSize();
    // "JPeg &Quality": the quality dialog, built afresh at each opening.
    void editJpegQuality();

private:
    void showType();
    void showSize();
    void showQuality();

    const Controls m_ui;
    OutputOptions &m_options;
};

} // namespace pixlo
