#include "app/live_view.h"

#include "device/capture_device.h"
#include "windows/artwork.h"

#include <QAction>
#include <QLabel>

namespace pixlo {

LiveView::LiveView(QLabel *picture, QAction *item, CaptureDevice &device)
    : m_picture(picture), m_device(device) {
    m_snapShown.setSingleShot(true);
    m_snapShown.setInterval(kSnapShownMs);
    connect(item, &QAction::toggled, this, &LiveView::itemToggled);
    connect(&device, &CaptureDevice::liveFrame, this, &LiveView::showFrame);
    connect(&device, &CaptureDevice::pictureReady, this, &LiveView::snapShown);
    // A new SNAP NOW press wants to aim at once, whatever the last snap.
    connect(&device, &CaptureDevice::readyToSnap, &m_snapShown, &QTimer::stop);
}

void LiveView::showFrame(const QImage &frame) {
    if (m_snapShown.isActive())
        return;
    m_picture->setPixmap(QPixmap::fromImage(frame));
}

void LiveView::snapShown() {
    m_snapShown.start();
}

void LiveView::itemToggled(bool on) {
    m_device.setLiveView(on);
    if (on)
        return;
    // Back to the last snap, as the area shows without the live view.
    const QImage last = m_device.preview();
    m_picture->setPixmap(last.isNull() ? artwork(Artwork::NoPicture) : QPixmap::fromImage(last));
}

} // namespace pixlo
