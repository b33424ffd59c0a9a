#include "app/live_view.h"

#include "device/capture_device.h"
#include "windows/artwork.h"
#include "windows/message_presenter.h"

#include <QAction>
#include <QLabel>

namespace pixlo {

LiveView::LiveView(QLabel *picture, QAction *item, CaptureDevice &device,
                   MessagePresenter &messages)
    : m_picture(picture), m_item(item), m_device(device), m_messages(messages) {
    m_snapShown.setSingleShot(true);
    m_snapShown.setInterval(kSnapShownMs);
    connect(item, &QAction::toggled, this, &LiveView::itemToggled);
    connect(&device, &CaptureDevice::liveFrame, this, &LiveView::showFrame);
    connect(&device, &CaptureDevice::pictureReady, this, &LiveView::snapShown);
    connect(&device, &CaptureDevice::liveViewFailed, this, &LiveView::failed);
    // A new SNAP NOW press wants to aim at once, whatever the last snap.
    connect(&device, &CaptureDevice::readyToSnap, &m_snapShown, &QTimer::stop);
}

QSize pictureAreaSize(const QLabel *area) {
    return area->contentsRect().size() * area->devicePixelRatioF();
}

void LiveView::showFrame(const QImage &frame) {
    // The area's size may have changed (a resize, another screen's pixel
    // ratio): the next frames come at the new one, and this one is drawn
    // scaled meanwhile.
    const QSize area = pictureAreaSize(m_picture);
    if (m_device.previewSize() != area)
        m_device.setPreviewSize(area);
    if (m_snapShown.isActive())
        return;
    // A live frame covers the area's contents and the box line is solid:
    // nothing behind the area needs drawing first at each frame.
    m_picture->setAttribute(Qt::WA_OpaquePaintEvent, !frame.hasAlphaChannel());
    m_picture->setPixmap(QPixmap::fromImage(frame));
}

void LiveView::snapShown() {
    m_picture->setAttribute(Qt::WA_OpaquePaintEvent, false); // the snap's picture, as ever
    m_snapShown.start();
}

// A ticked item over a picture that never moves would tell the user
// nothing: the item goes off (the last snap comes back) and says why.
void LiveView::failed(const QString &reason) {
    if (!m_on)
        return;
    m_item->setChecked(false);
    m_messages.notify(
        QStringLiteral("Pixlo"),
        tr("Live View is turned off: the video source cannot be shown.\r%1").arg(reason));
}

void LiveView::itemToggled(bool on) {
    m_on = on;
    m_device.setLiveView(on);
    if (!on)
        showLastSnap();
}

void LiveView::snapNowCancelled() {
    if (!m_on)
        showLastSnap();
}

// The last snap, as the area shows it without the live view.
void LiveView::showLastSnap() {
    const QImage last = m_device.preview();
    m_picture->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_picture->setPixmap(last.isNull() ? artwork(Artwork::NoPicture) : QPixmap::fromImage(last));
}

} // namespace pixlo
