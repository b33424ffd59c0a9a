#pragma once

#include "device/picture_type.h"

#include <QObject>

namespace pixlo {

class MainWindow;

// The "File t&ype" and "Snap Si&ze" menus and the JPEG quality item: keeps
// the check marks, the SAVETYPE/SSIZE/JPG_QU labels and the device in step.
class FileTypeMenu : public QObject {
    Q_OBJECT
public:
    explicit FileTypeMenu(MainWindow &window);

    void selectType(PictureType type);
    // width is 320, 500, 640, 800 or 1500; false (and nothing changed) for
    // any other width.
    bool selectSize(int width);
    // "JPeg &Quality": the quality dialog, built afresh at each opening.
    void editJpegQuality();

private:
    MainWindow &m_window;
};

} // namespace pixlo
