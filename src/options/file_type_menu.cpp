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
    const std::pair<QAction *, const char *> types[] = {{window.MNU_JPG, "JPG"},
                                                        {window.MNU_pcx, "PCX"},
                                                        {window.MNU_bmp, "BMP"},
                                                        {window.MNU_targa, "TGA"}};
    for (const auto &[action, type] : types) {
        const QString text = QLatin1String(type);
        connect(action, &QAction::triggered, this, [this, text] { selectType(text); });
    }
    const QAction *sizeItems[] = {window.MNU_320, window.MNU_500, window.MNU_640, window.MNU_800,
                                  window.MNU_1500};
    for (int i = 0; i < 5; ++i) {
        const int width = kSizes[i].width;
        connect(sizeItems[i], &QAction::triggered, this, [this, width] { selectSize(width); });
    }
    connect(window.MNU_JPEGQ, &QAction::triggered, this, &FileTypeMenu::editJpegQuality);
}

void FileTypeMenu::selectType(const QString &type) {
    m_window.MNU_JPG->setChecked(type == QLatin1String("JPG"));
    m_window.MNU_pcx->setChecked(type == QLatin1String("PCX"));
    m_window.MNU_bmp->setChecked(type == QLatin1String("BMP"));
    m_window.MNU_targa->setChecked(type == QLatin1String("TGA"));
    m_window.device().properties().saveFileType = type;
    m_window.SAVETYPE->setText(type);
    const bool jpeg = type == QLatin1String("JPG");
    m_window.Label2->setEnabled(jpeg);
    m_window.JPG_QU->setEnabled(jpeg);
    m_window.MNU_JPEGQ->setEnabled(jpeg);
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
