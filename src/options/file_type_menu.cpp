#include "options/file_type_menu.h"

#include "device/capture_device.h"
#include "options/jpeg_quality_dialog.h"
#include "settings/device_settings_rules.h"

#include <QAction>
#include <QLabel>

#include <iterator>

namespace pixlo {

FileTypeMenu::FileTypeMenu(const Controls &controls, CaptureDevice &device)
    : m_ui(controls), m_device(device) {
    for (const PictureTypeRow &row : pictureTypes()) {
        const PictureType type = row.type;
        connect(m_ui.typeItems.value(type), &QAction::triggered, this,
                [this, type] { selectType(type); });
    }
    const QAction *sizeItems[] = {m_ui.MNU_320, m_ui.MNU_500, m_ui.MNU_640, m_ui.MNU_800,
                                  m_ui.MNU_1500};
    static_assert(std::size(sizeItems) == kSnapSizes.size());
    for (std::size_t i = 0; i < kSnapSizes.size(); ++i) {
        const int width = kSnapSizes[i].width;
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
    static_assert(std::size(items) == kSnapSizes.size());
    int chosen = -1;
    for (std::size_t i = 0; i < kSnapSizes.size(); ++i) {
        if (kSnapSizes[i].width == width)
            chosen = static_cast<int>(i);
    }
    if (chosen < 0)
        return false;
    m_size = chosen;
    for (int i = 0; i < static_cast<int>(kSnapSizes.size()); ++i)
        items[i]->setChecked(i == chosen);
    DeviceProperties &properties = m_device.properties();
    properties.snapWidth = kSnapSizes[chosen].width;
    properties.snapHeight = kSnapSizes[chosen].height;
    m_ui.SSIZE->setText(QLatin1String(kSnapSizes[chosen].caption));
    return true;
}

QString FileTypeMenu::sizeCaption() const {
    return QLatin1String(kSnapSizes[m_size].caption);
}

void FileTypeMenu::editJpegQuality() {
    JpegQualityDialog dialog(m_device, m_ui.dialogParent);
    if (dialog.exec() == QDialog::Accepted)
        m_ui.JPG_QU->setText(dialog.acceptedText());
}

} // namespace pixlo
