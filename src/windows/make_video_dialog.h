#pragma once

#include "device/video_maker.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pixlo {

// File / Make Video from Pictures...: a video of the pictures of the
// current file name, or of a folder's pictures whose names match a pattern,
// made in the background with a progress bar, the time left and Cancel. It
// is not modal: the main window goes on while the video is made.
class MakeVideoDialog : public QDialog {
    Q_OBJECT
public:
    explicit MakeVideoDialog(QWidget *parent = nullptr);
    ~MakeVideoDialog() override;

    // The naming in force when the dialog opens: the output directory and
    // the glob of its pictures ("PX_[0-9]...[0-9].PCX"), and how to show it
    // ("PX_#####.PCX").
    void setNaming(const QString &directory, const QString &pattern, const QString &shown);

    // The pictures the choices name now, in order.
    QString pictureDirectory() const;
    QStringList pictures() const { return m_pictures; }
    bool isMaking() const { return m_maker.isRunning(); }

    // Asks for the video's file name (a save dialog); a test puts its own.
    std::function<QString(const QString &suggestion)> chooseOutput;

    QRadioButton *fromNaming = nullptr;
    QRadioButton *fromFolder = nullptr;
    QLineEdit *folder = nullptr;
    QPushButton *browse = nullptr;
    QLineEdit *pattern = nullptr;
    QLabel *pictureCount = nullptr;
    QSpinBox *fps = nullptr;
    QComboBox *size = nullptr;
    QComboBox *format = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *timeLeft = nullptr;
    QLabel *result = nullptr;
    QPushButton *make = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *closeButton = nullptr;

public slots:
    // Asks for the output and starts the video.
    void makeVideo();

signals:
    // A video has ended, made or not (for tests).
    void videoEnded(const pixlo::VideoOutcome &outcome);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void listPictures();
    void showMaking(bool making);
    void showProgress(int done, int total);
    void showOutcome(const VideoOutcome &outcome);

    VideoMaker m_maker;
    VideoJob m_job;
    QElapsedTimer m_elapsed;
    QString m_namingDirectory, m_namingPattern;
    QStringList m_pictures;
};

} // namespace pixlo
