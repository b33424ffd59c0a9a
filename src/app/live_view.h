#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class QAction;
class QImage;
class QLabel;

namespace pixlo {

class CaptureDevice;
class MessagePresenter;

// The picture area's size in device pixels: the size the device makes the
// pictures and live frames it shows, so that the area draws them as they are.
QSize pictureAreaSize(const QLabel *area);

// The live picture in the picture area: while SNAP NOW is held (the device
// sends frames while a snap is prepared) and, with "Live View" ticked, while
// the program is idle. After each snap the snapped picture stays for a few
// seconds before live frames take the area again. A source that cannot be
// shown turns the item off, with a notice saying why. The choice is not kept
// across restarts: the program starts as the design has it, without.
class LiveView : public QObject {
    Q_OBJECT
public:
    static constexpr int kSnapShownMs = 3000;

    // picture is PXP; item is the Options menu's "Live View".
    LiveView(QLabel *picture, QAction *item, CaptureDevice &device, MessagePresenter &messages);

    // The time the snapped picture stays before live frames return.
    QTimer &snapShownTimer() { return m_snapShown; }

public slots:
    void showFrame(const QImage &frame);
    // A SNAP NOW hold ended without a picture: without the live view the
    // area goes back from the live frames of the hold to the last snap.
    void snapNowCancelled();

private:
    void itemToggled(bool on);
    void snapShown();
    void failed(const QString &reason);
    void showLastSnap();

    QLabel *const m_picture;
    QAction *const m_item;
    CaptureDevice &m_device;
    MessagePresenter &m_messages;
    QTimer m_snapShown;
    // "Live View" as the item last turned it: the item's check mark is not
    // read back.
    bool m_on = false;
};

} // namespace pixlo
