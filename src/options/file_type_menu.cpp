/*
 * Ties the file-type and snap-size menu items to the output options and draws the check marks and
 * labels from them. A click runs one of the select methods, which writes to m_options; its change
 * signals then run the matching show method. The show methods read the options afresh and no
 * choice is stored here, so a change made elsewhere appears in the same way.
 */
#include "options/file_type_menu.h"

#include "core/output_options.h"
#include "options/jpeg_quality_dialog.h"

#include <QAction>
#include <QLabel>

#include <iterator>

namespace pixlo {

FileTypeMenu::FileTypeMenu(const Controls &controls, OutputOptions &options)
    : m_ui(controls), m_options(options) {
    // Each row of pictureTypes() needs an action in typeItems: value() gives null for a missing
    // key, and showType() dereferences the result.
    for (const PictureTypeRow &row : pictureTypes()) {
        const PictureType type = row.type;
        connect(m_ui.typeItems.value(type), &QAction::triggered, this,
                [this, type] { selectType(type); });
    }
    const QAction *sizeItems[] = {m_ui.MNU_320, m_ui.MNU_500, m_ui.MNU_640, m_ui.MNU_800,
                                  m_ui.MNU_1500};
    // Only the number of entries is checked here. Items and sizes are paired by position, so both
    // must stay in the same order.
    static_assert(std::size(sizeItems) == kSnapSizes.size());
    for (std::size_t i = 0; i < kSnapSizes.size(); ++i) {
        const int width = kSnapSizes[i].width;
        connect(sizeItems[i], &QAction::triggered, this, [this, width] {
            // Goes first, so that the showSize() at the end of selectSize() finds the flag off and
            // can check the clicked item.
            m_options.setKeepSourceSize(false);
            selectSize(width);
        });
    }
    connect(m_ui.MNU_SOURCE_SIZE, &QAction::triggered, this, &FileTypeMenu::selectSourceSize);
    connect(m_ui.MNU_JPEGQ, &QAction::triggered, this, &FileTypeMenu::editJpegQuality);

    connect(&m_options, &OutputOptions::pictureTypeChanged, this, &FileTypeMenu::showType);
    connect(&m_options, &OutputOptions::snapSizeChanged, this, &FileTypeMenu::showSize);
    connect(&m_options, &OutputOptions::keepSourceSizeChanged, this, &FileTypeMenu::showSize);
    connect(&m_options, &OutputOptions::jpegQualityChanged, this, &FileTypeMenu::showQuality);
    // The signals report later changes only, so the starting state is drawn here.
    showType();
    showSize();
    showQuality();
}

PictureType FileTypeMenu::type() const {
    return m_options.pictureType();
}

void FileTypeMenu::selectType(PictureType type) {
    m_options.setPictureType(type);
    // A click on the item in force leaves it checked.
    showType();
}

bool FileTypeMenu::selectSize(int width) {
    const bool known = m_options.selectSnapSize(width);
    // Runs for an unknown width too, putting the marks back to the size in force.
    showSize();
    return known;
}

void FileTypeMenu::selectSourceSize() {
    m_options.setKeepSourceSize(true);
    showSize(); // a click on it when on leaves it checked
}

void FileTypeMenu::showType() {
    const PictureType type = m_options.pictureType();
    for (const PictureTypeRow &row : pictureTypes())
        m_ui.typeItems.value(row.type)->setChecked(row.type == type);
    const PictureTypeRow &chosen = pictureTypeRow(type);
    m_ui.SAVETYPE->setText(QLatin1String(chosen.text));
    m_ui.Label2->setEnabled(chosen.takesQuality);
    m_ui.JPG_QU->setEnabled(chosen.takesQuality);
    m_ui.MNU_JPEGQ->setEnabled(chosen.takesQuality);
}

void FileTypeMenu::showSize() {
    QAction *items[] = {m_ui.MNU_320, m_ui.MNU_500, m_ui.MNU_640, m_ui.MNU_800, m_ui.MNU_1500};
    static_assert(std::size(items) == kSnapSizes.size());
    const SnapSize &size = m_options.snapSize();
    const bool source = m_options.keepsSourceSize();
    // With a width of 640 only MNU_640 is checked; with the source size kept, none of the five is.
    for (std::size_t i = 0; i < kSnapSizes.size(); ++i)
        items[i]->setChecked(!source && kSnapSizes[i].width == size.width);
    m_ui.MNU_SOURCE_SIZE->setChecked(source);
    m_ui.SSIZE->setText(m_options.sizeCaption());
}

void FileTypeMenu::showQuality() {
    m_ui.JPG_QU->setText(QString::number(m_options.jpegQuality()));
}

QString FileTypeMenu::sizeCaption() const {
    return m_options.sizeCaption();
}

void FileTypeMenu::editJpegQuality() {
    // The result of exec() is not needed: an accepted quality reaches the label through
    // jpegQualityChanged.
    JpegQualityDialog dialog(m_options, m_ui.dialogParent);
    dialog.exec();
}

} // namespace pixlo
