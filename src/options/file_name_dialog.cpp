#include "options/file_name_dialog.h"

#include "core/file_name_rules.h"
#include "core/naming_model.h"
#include "options/limited_line_edit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace pixlo {

namespace {

bool pathIsOnDrive(const QString &path, const QString &root) {
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

QStringList FileNameDialog::mountedDriveRoots() {
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Containers bind-mount single files; only directories are drives.
        if (!QFileInfo(volume.rootPath()).isFile())
            roots << volume.rootPath();
    }
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

FileNameDialog::FileNameDialog(QWidget *parent, const QStringList &driveRoots, NamingModel *naming)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_naming(naming ? naming : new NamingModel(this)) {
    setObjectName(QStringLiteral("SET_NAME"));
    setWindowTitle(QStringLiteral("Set FileName"));

    showNoDiskMessage = [this] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("No Drive"),
                        QStringLiteral("No disk in drive"), QMessageBox::Ok, this);
        box.exec();
    };
    isVolumeReady = [](const QString &driveRoot) {
        const QStorageInfo volume(driveRoot);
        return volume.isValid() && volume.isReady();
    };

    buildWidgets(driveRoots);
    connect(m_naming, &NamingModel::fileNameChanged, this, &FileNameDialog::fileNameChanged);
    connect(m_naming, &NamingModel::directoryChanged, this, &FileNameDialog::directoryChanged);
    // The counter advance of a snap shows in the open dialog's counter box.
    // While the dialog is hidden nobody sees its boxes: a run would redraw
    // them at every picture for nothing, so they are brought up to date
    // when it is shown (or read).
    connect(m_naming, &NamingModel::counterChanged, this, [this](const QString &counter) {
        if (isVisible())
            m_fstart->setText(counter);
        else
            m_boxesBehind = true;
    });
    connect(m_naming, &NamingModel::directoryChanged, this, &FileNameDialog::showDirectory);
    // The naming set from elsewhere (the settings read at start-up) shows in
    // the boxes; while the dialog is open they hold what the user types.
    connect(m_naming, &NamingModel::fileNameChanged, this, [this] {
        if (!isVisible())
            m_boxesBehind = true;
    });

    // First load: the current drive shows the current directory (the program
    // directory), Counter mode, the default prefix; that drive becomes the
    // fall-back for drives that are not ready.
    const QString currentDirectory = QDir::currentPath();
    const QString currentDrive = driveHolding(currentDirectory);
    showDriveSilently(currentDrive);
    if (applyDrive(currentDrive) != DriveOutcome::Applied)
        setDirectory(currentDirectory);
    selectCounterMode();
    setFinput(naming::defaultName());
    putBoxesInForce();
    m_loadDrive = currentDrive;
}

void FileNameDialog::buildWidgets(const QStringList &driveRoots) {
    auto *modeFrame = new QGroupBox(QStringLiteral("Counter"), this);
    m_counterOption = new QRadioButton(QStringLiteral("Counter"), modeFrame);
    m_counterOption->setObjectName(QStringLiteral("Option2"));
    m_sameOption = new QRadioButton(QStringLiteral("Same Filename"), modeFrame);
    m_sameOption->setObjectName(QStringLiteral("Option1"));
    m_counterOption->setChecked(true);
    auto *modeLayout = new QVBoxLayout(modeFrame);
    modeLayout->addWidget(m_counterOption);
    modeLayout->addWidget(m_sameOption);

    auto *nameFrame = new QGroupBox(QStringLiteral("FileName"), this);
    m_finput = new LimitedLineEdit(naming::CounterPrefixLimit, nameFrame);
    m_finput->setObjectName(QStringLiteral("FINPUT"));
    m_filepath = new QLabel(nameFrame);
    m_filepath->setObjectName(QStringLiteral("filepath"));
    m_filepath->setWordWrap(true);
    auto *nameLayout = new QVBoxLayout(nameFrame);
    nameLayout->addWidget(m_finput);
    nameLayout->addWidget(m_filepath);

    m_fstart = new LimitedLineEdit(naming::CounterLength, this);
    m_fstart->setObjectName(QStringLiteral("FSTART"));
    m_fstart->setText(QStringLiteral("00000"));
    auto *counterLayout = new QHBoxLayout;
    auto *counterCaption = new QLabel(QStringLiteral("Start Counter At"), this);
    counterCaption->setBuddy(m_fstart);
    counterLayout->addWidget(counterCaption);
    counterLayout->addWidget(m_fstart);
    counterLayout->addStretch();

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    // A list box's name is the entry it shows; with no caption beside it,
    // its description says what it is.
    m_drives->setAccessibleDescription(QStringLiteral("Drive"));
    for (const QString &root : driveRoots)
        m_drives->addItem(root, root);

    m_dirs = new QTreeView(this);
    m_dirs->setObjectName(QStringLiteral("Dir1"));
    m_dirs->setAccessibleName(QStringLiteral("Directory"));
    m_dirs->setHeaderHidden(true);
    // Watching directories costs CPU whenever they change; the dialog is
    // hidden for most of a run, so it watches only while shown.
    installDirectoryModel(false);
    m_dirs->setMinimumHeight(160);

    auto *overwriteNote =
        new QLabel(QStringLiteral("NOTE: Existing files will be overwrote."), this);
    overwriteNote->setStyleSheet(QStringLiteral("color: red;"));
    auto *saveNote = new QLabel(QStringLiteral("Use the Save Settings command  before exiting to "
                                               "continue the current counter next time PIXLO is "
                                               "loaded."),
                                this);
    saveNote->setWordWrap(true);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel = cancel;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *top = new QHBoxLayout;
    top->addWidget(modeFrame);
    top->addWidget(nameFrame, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(counterLayout);
    layout->addWidget(m_drives);
    layout->addWidget(m_dirs, 1);
    layout->addWidget(overwriteNote);
    layout->addWidget(saveNote);
    layout->addLayout(buttons);

    connect(m_counterOption, &QRadioButton::clicked, this, &FileNameDialog::selectCounterMode);
    connect(m_sameOption, &QRadioButton::clicked, this, &FileNameDialog::selectSameFilenameMode);
    connect(m_fstart, &QLineEdit::textChanged, this, &FileNameDialog::onFstartChanged);
    connect(m_drives, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FileNameDialog::onDriveChanged);
    connect(ok, &QPushButton::clicked, this, &FileNameDialog::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &FileNameDialog::onCancelClicked);
}

QString FileNameDialog::finput() const {
    if (m_boxesBehind)
        return m_naming->naming().name;
    return m_finput->text();
}

QString FileNameDialog::fstart() const {
    if (m_boxesBehind)
        return m_naming->naming().counter;
    return m_fstart->text();
}

void FileNameDialog::setFinput(const QString &text) {
    catchUpBoxes();
    m_finput->setLimitedText(text);
}

void FileNameDialog::setFstart(const QString &text) {
    catchUpBoxes();
    m_fstart->setLimitedText(text); // the change handler filters it
}

QString FileNameDialog::filepath() const {
    return m_naming->directory();
}

QString FileNameDialog::directoryPath() const {
    return m_naming->storedDirectory();
}

bool FileNameDialog::isCounterMode() const {
    return m_naming->isCounterMode();
}

bool FileNameDialog::isSameFilename() const {
    return !m_naming->isCounterMode();
}

QString FileNameDialog::composedFileName() const {
    return m_naming->composedFileName();
}

void FileNameDialog::advanceCounter(const QString &counterText) {
    m_naming->advanceCounter(counterText);
}

void FileNameDialog::putBoxesInForce() {
    m_naming->setFileName(m_counterOption->isChecked(), finput(), fstart());
}

void FileNameDialog::catchUpBoxes() {
    if (m_boxesBehind)
        showNamingInForce();
}

void FileNameDialog::showNamingInForce() {
    m_boxesBehind = false;
    const naming::Naming &inForce = m_naming->naming();
    (inForce.counterMode ? m_counterOption : m_sameOption)->setChecked(true);
    m_finput->setLimit(naming::nameLimit(inForce.counterMode));
    m_finput->setText(inForce.name);
    m_fstart->setText(inForce.counter);
}

void FileNameDialog::applyStoredNaming(double modeFlag, const QString &nameLine, double counter) {
    const naming::StoredNaming stored = naming::storedNaming(modeFlag, nameLine, counter);
    catchUpBoxes(); // before the mode is chosen below
    if (stored.counterMode) {
        selectCounterMode();
    } else {
        m_sameOption->setChecked(true);
        selectSameFilenameMode();
    }
    setFinput(stored.name);
    setFstart(stored.counter);
    putBoxesInForce();
}

bool FileNameDialog::selectStoredDirectory(const QString &path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    setDirectory(info.absoluteFilePath());
    return true;
}

void FileNameDialog::awaitStoredDirectory(const QString &path) {
    m_naming->awaitDirectory(path);
}

QString FileNameDialog::awaitedDirectory() const {
    return m_naming->awaitedDirectory();
}

bool FileNameDialog::restoreStoredDirectory() {
    return m_naming->restoreAwaitedDirectory();
}

void FileNameDialog::reject() {
    // Esc comes here; only OK and Cancel leave.
}

void FileNameDialog::closeEvent(QCloseEvent *event) {
    if (isVisible() && m_cancel->isEnabled())
        onCancelClicked();
    event->setAccepted(!isVisible());
}

void FileNameDialog::onOkClicked() {
    // The counter is padded even when an empty name keeps the dialog open.
    setFstart(naming::paddedCounter(fstart()));
    if (finput().isEmpty())
        return;
    setFinput(naming::normalizedName(finput()));
    // The program's own file names are refused like an empty name: the
    // dialog stays open, the name marked for retyping.
    if (naming::isReservedFileName(
            naming::composedFileName(m_counterOption->isChecked(), finput(), fstart()))) {
        m_finput->setFocus();
        m_finput->selectAll();
        return;
    }
    putBoxesInForce();
    accept();
}

void FileNameDialog::onCancelClicked() {
    showNamingInForce();
    done(QDialog::Rejected);
}

void FileNameDialog::selectCounterMode() {
    m_finput->setLimit(naming::CounterPrefixLimit);
    m_counterOption->setChecked(true);
}

void FileNameDialog::selectSameFilenameMode() {
    m_finput->setLimit(naming::SameFilenameLimit);
}

void FileNameDialog::onFstartChanged(const QString &text) {
    const QString filtered = naming::filteredCounter(text);
    if (filtered == text)
        return;
    const int cursor = m_fstart->cursorPosition();
    m_fstart->setText(filtered);
    m_fstart->setCursorPosition(cursor);
}

void FileNameDialog::onDriveChanged(int index) {
    if (index < 0)
        return;
    const QString chosen = m_drives->itemData(index).toString();
    const DriveOutcome outcome = applyDrive(chosen);
    if (outcome == DriveOutcome::Applied)
        return;
    if (outcome == DriveOutcome::NotReady) {
        showNoDiskMessage();
        // Back to the first load's drive. When that one is not ready either,
        // stop here: falling back again would repeat the message without end.
        if (chosen != m_loadDrive) {
            showDriveSilently(m_loadDrive);
            if (applyDrive(m_loadDrive) == DriveOutcome::Applied)
                return;
        }
    }
    // The directory stays as it was; the drive list shows its drive again.
    showDriveSilently(m_shownDrive);
}

FileNameDialog::DriveOutcome FileNameDialog::applyDrive(const QString &root) {
    if (!isVolumeReady(root))
        return DriveOutcome::NotReady;
    QString directory = currentDirectoryOfDrive(root);
    if (!QFileInfo(directory).isDir())
        directory = root; // the directory last picked there is gone
    if (!QFileInfo(directory).isDir())
        return DriveOutcome::Failed;
    setDirectory(directory);
    return DriveOutcome::Applied;
}

void FileNameDialog::onDirectoryPicked(const QModelIndex &current) {
    if (m_settingDirectory || m_modelRemovingRows || !current.isValid())
        return;
    // Only a move to another directory is a pick: it must not end the wait
    // for a stored directory unless the user chose one.
    const QString path = m_dirModel->filePath(current);
    if (QDir::cleanPath(path) != m_directory && QFileInfo(path).isDir())
        setDirectory(path);
}

void FileNameDialog::setDirectory(const QString &path) {
    // In force at once, whether the dialog is then left with OK or Cancel;
    // the model's change shows it here (showDirectory).
    m_naming->setDirectory(path);
}

void FileNameDialog::showDirectory(const QString &directory) {
    m_directory = QDir::cleanPath(directory);
    m_shownDrive = driveHolding(m_directory);
    m_lastPicked.insert(m_shownDrive, m_directory);
    showDriveSilently(m_shownDrive);
    showDirectoryInTree();
    m_filepath->setText(directory);
}

QString FileNameDialog::driveHolding(const QString &path) const {
    QString best;
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = m_drives->itemData(i).toString();
        if (pathIsOnDrive(path, root) && root.size() > best.size())
            best = root;
    }
    if (best.isEmpty()) {
        const QStorageInfo volume(path);
        best = volume.isValid() ? volume.rootPath() : QStringLiteral("/");
    }
    return best;
}

QString FileNameDialog::currentDirectoryOfDrive(const QString &root) const {
    const QString currentDirectory = QDir::currentPath();
    if (driveHolding(currentDirectory) == root)
        return currentDirectory;
    return m_lastPicked.value(root, root);
}

int FileNameDialog::ensureDriveEntry(const QString &root) {
    int index = m_drives->findData(root);
    if (index < 0) {
        QSignalBlocker blocker(m_drives);
        m_drives->addItem(root, root);
        index = m_drives->count() - 1;
    }
    return index;
}

void FileNameDialog::showDriveSilently(const QString &root) {
    if (root.isEmpty())
        return;
    const int index = ensureDriveEntry(root);
    QSignalBlocker blocker(m_drives);
    m_drives->setCurrentIndex(index);
}

void FileNameDialog::showDirectoryInTree() {
    m_settingDirectory = true;
    const QModelIndex index = m_dirModel->index(m_directory);
    if (index.isValid()) {
        m_dirs->setCurrentIndex(index);
        m_dirs->scrollTo(index);
    }
    m_settingDirectory = false;
}

void FileNameDialog::installDirectoryModel(bool watch) {
    auto *model = new QFileSystemModel(this);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    model->setOption(QFileSystemModel::DontWatchForChanges, !watch);
    // A directory vanishing from under the list moves the view's current row
    // to a neighbour; that is no pick by the user and must not move the
    // output directory. Connected before the view's own selection model.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_modelRemovingRows = true; });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_modelRemovingRows = false; });
    // The listing comes in after the dialog is shown, and the rows listed
    // above the output directory push it out of view: once its siblings are
    // in, sort them now (the model would a moment later) and scroll to it.
    connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (!m_scrollPending || loaded != QFileInfo(m_directory).absolutePath())
            return;
        m_scrollPending = false;
        m_dirModel->sort(0);
        m_dirs->scrollTo(m_dirs->currentIndex());
    });
    model->setRootPath(QStringLiteral("/"));

    QItemSelectionModel *oldSelection = m_dirs->selectionModel();
    QFileSystemModel *oldModel = m_dirModel;
    m_dirs->setModel(model);
    m_dirModel = model;
    delete oldSelection;
    if (oldModel) {
        disconnect(oldModel, nullptr, this, nullptr);
        delete oldModel;
    }
    m_modelRemovingRows = false;
    for (int column = 1; column < model->columnCount(); ++column)
        m_dirs->hideColumn(column);
    connect(m_dirs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FileNameDialog::onDirectoryPicked);
}

void FileNameDialog::showEvent(QShowEvent *event) {
    // The folders as they are now: a fresh listing, watched while the dialog
    // is open. A listing kept from an earlier opening, or made while hidden,
    // would miss folders made since. The window system's own show and hide
    // (another desktop) leave the open dialog's listing as it is.
    if (!event->spontaneous()) {
        catchUpBoxes();
        installDirectoryModel(true);
        showDirectoryInTree();
        m_scrollPending = true;
    }
    QDialog::showEvent(event);
}

void FileNameDialog::hideEvent(QHideEvent *event) {
    if (!event->spontaneous())
        m_dirModel->setOption(QFileSystemModel::DontWatchForChanges, true);
    QDialog::hideEvent(event);
}

} // namespace pixlo
