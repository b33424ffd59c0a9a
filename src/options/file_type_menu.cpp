#include "options/file_type_menu.h"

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

FileTypeMenu::FileTypeMenu(const Controls &controls, CaptureDevice &device)
    : m_ui(controls), m_device(device) {
    for (const PictureTypeRow &row : pictureTypes()) {
        const PictureType type = row.type;
        connect(m_ui.typeItems.value(type), &QAction::triggered, this,
                [this, type] { selectType(type); });
    }
    const QAction *sizeItems[] = {m_ui.MNU_320, m_ui.MNU_500, m_ui.MNU_640, m_ui.MNU_800,
                                  m_ui.MNU_1500};
    for (int i = 0; i < 5; ++i) {
        const int width = kSizes[i].width;
        connect(sizeItems[i], &QAction::triggered, this, [this, width] { selectSize(width); });
    }
    connect(m_ui.MNU_JPEGQ, &QAction::triggered, this, &FileTypeMenu::editJpegQuality);
}

void FileTypeMenu::selectType(PictureType type) {
    for (const PictureTypeRow &row : pictureTypes())
        m_ui.typeItems.value(row.type)->setChecked(row.type == type);
    m_type = type;
    const PictureTypeRow &chosen = pictureTypeRow(type);
    m_device.properties().saveFileType = QLatin1String(chosen.text);
    m_ui.SAVETYPE->setText(QLatin1String(chosen.text));
    m_ui.Label2->setEnabled(chosen.takesQuality);
    m_ui.JPG_QU->setEnabled(chosen.takesQuality);
    m_ui.MNU_JPEGQ->setEnabled(chosen.takesQuality);
}

bool FileTypeMenu::selectSize(int width) {
    QAction *items[] = {m_ui.MNU_320, m_ui.MNU_500, m_ui.MNU_640, m_ui.MNU_800, m_ui.MNU_1500};
    int chosen = -1;
    for (int i = 0; i < 5; ++i) {
        if (kSizes[i].width == width)
            chosen = i;
    }
    if (chosen < 0)
        return false;
    m_size = chosen;
    for (int i = 0; i < 5; ++i)
        items[i]->setChecked(i == chosen);
    DeviceProperties &properties = m_device.properties();
    properties.snapWidth = kSizes[chosen].width;
    properties.snapHeight = kSizes[chosen].height;
    m_ui.SSIZE->setText(QLatin1String(kSizes[chosen].caption));
    return true;
}

QString FileTypeMenu::sizeCaption() const {
    return QLatin1String(kSizes[m_size].caption);
}

void FileTypeMenu::editJpegQuality() {
    JpegQualityDialog dialog(m_device, m_ui.dialogParent);
    if (dialog.exec() == QDialog::Accepted)
        m_ui.JPG_QU->setText(dialog.acceptedText());
}

} // namespace pixlo
