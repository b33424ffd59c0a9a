#pragma once

#include "core/file_name_rules.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace pixlo {

class LimitedLineEdit;
class NamingModel;

// The file-name dialog: naming mode, name, counter and output directory.
// Loaded once, hidden, at start-up and afterwards only shown (modally) and
// hidden; it owns the naming in force for the whole run and its boxes show
// it. A directory picked here is in force at once; the name reaches the main
// window only through OK, the stored naming or the counter advance, each
// announced by fileNameChanged.
class FileNameDialog : public QDialog {
    Q_OBJECT
public:
    // driveRoots: the mount points offered in the drive list; by default the
    // mounted volumes. The first load runs here: the current directory,
    // Counter mode, the name "PX_".
    // naming: the model it shows and edits (one of its own when null).
    explicit FileNameDialog(QWidget *parent = nullptr,
                            const QStringList &driveRoots = mountedDriveRoots(),
                            NamingModel *naming = nullptr);

    static QStringList mountedDriveRoots();

    // The name and counter boxes as they show, typed text included.
    QString finput() const;
    QString fstart() const;
    // Writes the name box, cut to the present mode's limit.
    void setFinput(const QString &text);
    // Writes the counter box, cut to five characters and filtered to digits.
    void setFstart(const QString &text);
    // The output directory ending in exactly one "/".
    QString filepath() const;
    // The directory as the settings file stores it: the one picked, or a
    // stored one that is awaited (see below).
    QString directoryPath() const;

    // The naming in force is the naming model's: what snaps, the counter
    // advance and Save Settings use. Its mode, name and counter change only
    // through OK, the stored naming and the counter advance; what is typed or
    // chosen in the open dialog is not in force, and Cancel puts the naming in
    // force back into the boxes. Its directory changes as soon as one is picked.
    bool isCounterMode() const;
    bool isSameFilename() const;
    // Name + counter in Counter mode, the name alone otherwise.
    QString composedFileName() const;
    // The counter advance: writes the counter box (cut and filtered) and puts
    // it in force.
    void advanceCounter(const QString &counterText);
    // The drive shown at the first load; the fall-back for a drive that is
    // not ready.
    QString loadDrive() const { return m_loadDrive; }

    // Applies the settings file's mode flag (non-zero: Counter), name line
    // and counter; returns the new file name. An empty name is accepted.
    void applyStoredNaming(double modeFlag, const QString &nameLine, double counter);
    // Selects a stored directory and its drive. Returns false, changing
    // nothing, when the directory does not exist.
    bool selectStoredDirectory(const QString &path);

    // A stored directory that is not there at start-up (a disk not mounted)
    // is awaited: the directory in force stays as it is, the settings keep
    // the stored one, and restoreStoredDirectory() takes it back once it is
    // there again. Picking any directory ends the wait.
    void awaitStoredDirectory(const QString &path);
    QString awaitedDirectory() const;
    // True when the awaited directory has come back and is now in force.
    bool restoreStoredDirectory();

    // Replaceable so that tests neither block on the message nor need a
    // missing disk: the "No disk in drive" message, and whether a drive
    // (given by its mount point) is ready.
    std::function<void()> showNoDiskMessage;
    std::function<bool(const QString &driveRoot)> isVolumeReady;

public slots:
    // Only OK and Cancel leave the dialog: Esc does nothing.
    void reject() override;

protected:
    // The dialog asks for no close button; one the window manager shows
    // anyway does what Cancel does.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

signals:
    // The file name in force has changed (OK, the stored naming or the
    // counter advance): name + counter, or the fixed name.
    void fileNameChanged(const QString &filen);
    void directoryChanged(const QString &filepath);

private:
    enum class DriveOutcome { Applied, NotReady, Failed };

    void buildWidgets(const QStringList &driveRoots);
    void onOkClicked();
    void onCancelClicked();
    void selectCounterMode();
    void selectSameFilenameMode();
    void onFstartChanged(const QString &text);
    void onDriveChanged(int index);
    void onDirectoryPicked(const QModelIndex &current);
    void putBoxesInForce();
    void showNamingInForce();
    void catchUpBoxes();
    void installDirectoryModel(bool watch);
    void showDirectoryInTree();
    DriveOutcome applyDrive(const QString &root);
    void setDirectory(const QString &path);
    void showDirectory(const QString &directory);
    QString driveHolding(const QString &path) const;
    QString currentDirectoryOfDrive(const QString &root) const;
    int ensureDriveEntry(const QString &root);
    void showDriveSilently(const QString &root);

    QRadioButton *m_counterOption = nullptr; // Option2
    QRadioButton *m_sameOption = nullptr;    // Option1
    QPushButton *m_cancel = nullptr;
    LimitedLineEdit *m_finput = nullptr;
    LimitedLineEdit *m_fstart = nullptr;
    QComboBox *m_drives = nullptr;
    QTreeView *m_dirs = nullptr;
    QFileSystemModel *m_dirModel = nullptr;
    QLabel *m_filepath = nullptr;

    NamingModel *const m_naming;

    QString m_directory;  // the path of the directory list
    QString m_shownDrive; // the drive whose directory is in force
    QString m_loadDrive;
    QHash<QString, QString> m_lastPicked; // drive root -> directory last picked on it
    bool m_settingDirectory = false;
    bool m_modelRemovingRows = false;
    bool m_scrollPending = false; // the output directory waits for its listing
    // The naming in force changed while the dialog was hidden: its boxes
    // show it again when it is shown.
    bool m_boxesBehind = false;
};

} // namespace pixlo
