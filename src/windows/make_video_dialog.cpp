/*
 * Lets the user pick a set of pictures and hands them to a background maker as a video job. A
 * change to the picture source, folder or pattern goes to listPictures, which refills m_pictures
 * and decides whether a video can be started. makeVideo lists once more, fills m_job from the
 * controls, asks for the output name and starts m_maker. The maker's signals then come back
 * through showProgress and showOutcome, while showMaking switches the controls between choosing
 * and making. m_job stays as it was started, because the outcome text is built from it.
 */
#include "windows/make_video_dialog.h"

#include "device/video_pictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pixlo {

namespace {

// The frame sizes offered beside the first picture's own.
const QSize kVideoSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

// Returns the widget as its own type, so one expression can create it, name it and assign it to
// its field.
template <typename Widget> Widget *named(Widget *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

MakeVideoDialog::MakeVideoDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MakeVideo"));
    setWindowTitle(QStringLiteral("Make Video from Pictures"));

    fromNaming = named(new QRadioButton(this), "videoFromNaming");
    fromFolder =
        named(new QRadioButton(QStringLiteral("Pictures in a &folder:"), this), "videoFromFolder");
    fromNaming->setChecked(true);
    folder = named(new QLineEdit(this), "videoFolder");
    browse = named(new QPushButton(QStringLiteral("&Browse..."), this), "videoBrowse");
    pattern = named(new QLineEdit(this), "videoPattern");
    pictureCount = named(new QLabel(this), "videoCount");
    fps = named(new QSpinBox(this), "videoFps");
    fps->setRange(kLowestVideoFps, kHighestVideoFps);
    fps->setValue(kDefaultVideoFps);
    size = named(new QComboBox(this), "videoSize");
    // The invalid QSize stored here travels to the job as it is and stands for the first picture's
    // own size.
    size->addItem(QStringLiteral("Size of the first picture"), QSize());
    for (const QSize &frame : kVideoSizes)
        size->addItem(QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height()), frame);
    format = named(new QComboBox(this), "videoFormat");
    // The enum is kept as an int in the item's data, and makeVideo casts it back. With no format
    // available the box stays empty, which keeps Make Video disabled.
    for (VideoFormat each : availableVideoFormats())
        format->addItem(videoFormatLabel(each), int(each));
    progress = named(new QProgressBar(this), "videoProgress");
    progress->setValue(0);
    timeLeft = named(new QLabel(this), "videoTimeLeft");
    result = named(new QLabel(this), "videoResult");
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    make = named(new QPushButton(QStringLiteral("&Make Video..."), this), "videoMake");
    cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "videoCancel");
    closeButton = named(new QPushButton(QStringLiteral("Close"), this), "videoClose");
    make->setDefault(true);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(fromNaming);
    form->addRow(fromFolder);
    form->addRow(QStringLiteral("Folder:"), folderRow);
    form->addRow(QStringLiteral("&Pattern:"), pattern);
    form->addRow(pictureCount);
    form->addRow(QStringLiteral("Frames per &second:"), fps);
    form->addRow(QStringLiteral("Si&ze:"), size);
    form->addRow(QStringLiteral("F&ormat:"), format);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(make);
    buttons->addWidget(cancel);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(progress);
    layout->addWidget(timeLeft);
    layout->addWidget(result);
    layout->addLayout(buttons);
    // The boxes name their captions for screen readers.
    for (QWidget *box : {static_cast<QWidget *>(pattern), static_cast<QWidget *>(fps),
                         static_cast<QWidget *>(size), static_cast<QWidget *>(format)}) {
        // The mnemonic and the colon are stripped, so "Si&ze:" is spoken as "Size".
        if (auto *caption = qobject_cast<QLabel *>(form->labelForField(box)))
            box->setAccessibleName(caption->text().remove(QLatin1Char('&')).remove(':'));
    }
    // The folder box sits in a nested row, so the form has no caption for it as a field and its
    // name is set by hand.
    folder->setAccessibleName(QStringLiteral("Folder"));

    chooseOutput = [this](const QString &suggestion) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Video As"), suggestion,
                                            QStringLiteral("Videos (*.webm *.mp4)"));
    };

    // Connected only now that every widget exists: listPictures touches many of them, and the
    // setChecked above would otherwise have called it too early. One radio button is enough, since
    // the two exclude each other and both change together.
    connect(fromNaming, &QRadioButton::toggled, this, &MakeVideoDialog::listPictures);
    connect(folder, &QLineEdit::textChanged, this, &MakeVideoDialog::listPictures);
    connect(pattern, &QLineEdit::textChanged, this, &MakeVideoDialog::listPictures);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Pictures"), folder->text());
        if (!chosen.isEmpty()) {
            folder->setText(chosen);
            fromFolder->setChecked(true);
        }
    });
    connect(make, &QPushButton::clicked, this, &MakeVideoDialog::makeVideo);
    connect(cancel, &QPushButton::clicked, &m_maker, &VideoMaker::cancel);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(&m_maker, &VideoMaker::progress, this, &MakeVideoDialog::showProgress);
    connect(&m_maker, &VideoMaker::finished, this, &MakeVideoDialog::showOutcome);
    // Sets the first enabled states and, through listPictures, the first count text. No naming is
    // known yet, so that reads "No pictures".
    showMaking(false);
}

MakeVideoDialog::~MakeVideoDialog() = default;

// Stores the naming and offers it as the start values of the folder choice too. Only empty boxes
// are filled, so what the user typed earlier survives a later call.
void MakeVideoDialog::setNaming(const QString &directory, const QString &namingPattern,
                                const QString &shown) {
    m_namingDirectory = directory;
    m_namingPattern = namingPattern;
    fromNaming->setText(QStringLiteral("Pictures of the current file &name: %1")
                            .arg(QDir::toNativeSeparators(QDir(directory).filePath(shown))));
    if (folder->text().isEmpty())
        folder->setText(QDir::toNativeSeparators(directory));
    if (pattern->text().isEmpty())
        pattern->setText(namingPattern);
    // Needed although setText above may already have listed: when both boxes were filled before,
    // no textChanged comes and the new naming would go unnoticed.
    listPictures();
}

// The folder box shows native separators, so its text is turned back to Qt's form. The stored
// naming directory is returned as it was given.
QString MakeVideoDialog::pictureDirectory() const {
    return fromNaming->isChecked() ? m_namingDirectory : QDir::fromNativeSeparators(folder->text());
}

// Brings the enabled states, m_pictures, the count text and the Make Video button in line with the
// current choices. It runs at each edit of the folder or pattern, so the count follows the typing.
void MakeVideoDialog::listPictures() {
    const bool byFolder = fromFolder->isChecked();
    folder->setEnabled(byFolder);
    browse->setEnabled(byFolder);
    pattern->setEnabled(byFolder);
    const QString glob = byFolder ? pattern->text() : m_namingPattern;
    QString reason;
    // Cleared first, because the branch for an empty folder or pattern never calls
    // listVideoPictures and must not leave the previous choice's pictures behind.
    m_pictures.clear();
    if (glob.isEmpty() || pictureDirectory().isEmpty())
        pictureCount->setText(QStringLiteral("No pictures"));
    else if (!listVideoPictures(pictureDirectory(), glob, &m_pictures, &reason))
        pictureCount->setText(reason);
    else if (m_pictures.isEmpty())
        pictureCount->setText(QStringLiteral("No pictures match"));
    else
        pictureCount->setText(QStringLiteral("%1 pictures, %2 to %3")
                                  .arg(m_pictures.size())
                                  .arg(m_pictures.first(), m_pictures.last()));
    // Making needs an idle maker, at least one picture and at least one format; makeVideo checks
    // the same three again.
    make->setEnabled(!m_maker.isRunning() && !m_pictures.isEmpty() && format->count() > 0);
}

void MakeVideoDialog::makeVideo() {
    // Listed afresh, since files may have come or gone since the last change of a control.
    listPictures();
    // This is a public slot and can be called without the button, so the button's disabled state
    // alone does not guard it. Past this point m_pictures.first() is valid.
    if (m_maker.isRunning() || m_pictures.isEmpty() || format->count() == 0)
        return;
    m_job = VideoJob();
    m_job.directory = pictureDirectory();
    m_job.pictures = m_pictures;
    m_job.format = VideoFormat(format->currentData().toInt());
    m_job.fps = fps->value();
    m_job.size = size->currentData().toSize();
    const QString extension = videoFormatExtension(m_job.format);
    // The suggestion lies beside the pictures and takes the first one's name with only its last
    // suffix replaced: "PX_00001.PCX" gives "PX_00001" plus the format's extension.
    const QString suggestion = QDir(m_job.directory)
                                   .filePath(QFileInfo(m_pictures.first()).completeBaseName() +
                                             QLatin1Char('.') + extension);
    // An unset chooseOutput counts as a cancelled dialog: the name is empty and nothing starts.
    QString output = chooseOutput ? chooseOutput(suggestion) : QString();
    if (output.isEmpty())
        return;
    // A bare "clip" gets the chosen format's extension; a name that already has a suffix is kept
    // as typed.
    if (QFileInfo(output).suffix().isEmpty())
        output += QLatin1Char('.') + extension;
    m_job.output = output;
    result->clear();
    progress->setRange(0, m_pictures.size());
    progress->setValue(0);
    timeLeft->clear();
    // Started just before the maker, so that showProgress estimates the time left from the whole
    // job's running time.
    m_elapsed.start();
    m_maker.start(m_job);
    showMaking(true);
}

// Switches between choosing and making. The casts give the list's elements one common type, which
// the loop needs.
void MakeVideoDialog::showMaking(bool making) {
    for (QWidget *choice : {static_cast<QWidget *>(fromNaming), static_cast<QWidget *>(fromFolder),
                            static_cast<QWidget *>(fps), static_cast<QWidget *>(size),
                            static_cast<QWidget *>(format)})
        choice->setEnabled(!making);
    cancel->setEnabled(making);
    if (making) {
        make->setEnabled(false);
        folder->setEnabled(false);
        browse->setEnabled(false);
        pattern->setEnabled(false);
    } else {
        // Folder, Browse and pattern depend on which radio button is checked, and Make Video on
        // the pictures found, so listPictures restores them rather than a plain enable.
        listPictures();
    }
}

void MakeVideoDialog::showProgress(int done, int total) {
    progress->setRange(0, total);
    progress->setValue(done);
    timeLeft->setText(videoTimeLeftText(m_elapsed.elapsed(), done, total));
}

void MakeVideoDialog::showOutcome(const VideoOutcome &outcome) {
    timeLeft->clear();
    result->setText(videoOutcomeText(m_job, outcome));
    // The controls are restored before the signal goes out, so a receiver finds the dialog ready
    // for its next choice.
    showMaking(false);
    emit videoEnded(outcome);
}

void MakeVideoDialog::closeEvent(QCloseEvent *event) {
    // Closed while a video is made: it is cancelled, and leaves no file.
    m_maker.cancel();
    QDialog::closeEvent(event);
}

} // namespace pixlo
