#include "options/file_type_menu.h"

#include "app/main_window.h"
#include "device/capture_device.h"
#include "options/jpeg_quality_dialog.h"

#include <QAction>
#include <QLabel>

namespace pixlo {

namespace {

struct SnapSize {
    int width;
    int height;
    const char *caption;
};

constexpr SnapSize kSizes[] = {{320, 240, "320 x 240"},
                               {500, 375, "500 x 375"},
                               {640, 480, "640 x 480"},
                               {800, 600, "800 x 600"},
                               {1500, 1125, "1500 x 1125"}};

} // namespace

FileTypeMenu::FileTypeMenu(MainWindow &window) : QObject(&window), m_window(window) {
    for (const PictureTypeRow &row : pictureTypes()) {
        const PictureType type = row.type;
        connect(window.fileTypeItem(type), &QAction::triggered, this,
                [this, type] { selectType(type); });
    }
    const QAction *sizeItems[] = {window.MNU_320, window.MNU_500, window.MNU_640, window.MNU_800,
                                  window.MNU_1500};
    for (int i = 0; i < 5; ++i) {
        const int width = kSizes[i].width;
        connect(sizeItems[i], &QAction::triggered, this, [this, width] { selectSize(width); });
    }
    connect(window.MNU_JPEGQ, &QAction::triggered, this, &FileTypeMenu::editJpegQuality);
}

void FileTypeMenu::selectType(PictureType type) {
    for (const PictureTypeRow &row : pictureTypes())
        m_window.fileTypeItem(row.type)->setChecked(row.type == type);
    const PictureTypeRow &chosen = pictureTypeRow(type);
    m_window.device().properties().saveFileType = QLatin1String(chosen.text);
    m_window.SAVETYPE->setText(QLatin1String(chosen.text));
    m_window.Label2->setEnabled(chosen.takesQuality);
    m_window.JPG_QU->setEnabled(chosen.takesQuality);
    m_window.MNU_JPEGQ->setEnabled(chosen.takesQuality);
}

bool FileTypeMenu::selectSize(int width) {
    QAction *items[] = {m_window.MNU_320, m_window.MNU_500, m_window.MNU_640, m_window.MNU_800,
                        m_window.MNU_1500};
    int chosen = -1;
    for (int i = 0; i < 5; ++i) {
        if (kSizes[i].width == width)
            chosen = i;
    }
    if (chosen < 0)
        return false;
    for (int i = 0; i < 5; ++i)
        items[i]->setChecked(i == chosen);
    DeviceProperties &properties = m_window.device().properties();
    properties.snapWidth = kSizes[chosen].width;
    properties.snapHeight = kSizes[chosen].height;
    m_window.SSIZE->setText(QLatin1String(kSizes[chosen].caption));
    return true;
}

void FileTypeMenu::editJpegQuality() {
    JpegQualityDialog dialog(m_window.device(), &m_window);
    if (dialog.exec() == QDialog::Accepted)
        m_window.JPG_QU->setText(dialog.acceptedText());
}

} // namespace pixlo
