/*
 * Plays a snap in the steps a test can observe: snap() queues deliverPicture(), which emits
 * imageSnapped and queues sendPendingPicture(), which makes the image and emits pictureReady.
 * Queued steps carry the generation they were started in, and abort() raises it, so steps from
 * before an abort do nothing when their turn comes.
 */
#include "fake_device.h"

#include <QFile>
#include <QTimer>

namespace pixlo::test {

FakeDevice::FakeDevice(QObject *parent) : CaptureDevice(parent) {}

void FakeDevice::abort() {
    calls << QStringLiteral("Abort");
    ++m_generation; // a delivery still queued is dropped
    m_picturePending = false;
    if (m_snapInFlight) {
        // As the real device: the dropped snap ends with a failure, later.
        m_snapInFlight = false;
        QTimer::singleShot(0, this, [this] { emit snapFailed(QStringLiteral("aborted")); });
    }
}

void FakeDevice::prepareToSnap() {
    calls << QStringLiteral("PrepareToSnap");
    if (autoDeliver)
        QTimer::singleShot(0, this, [this] { emit readyToSnap(); });
}

void FakeDevice::snap(const SaveRequest &ahead) {
    calls << QStringLiteral("Snap");
    lastSnapRequest = ahead;
    m_snapInFlight = true;
    if (autoDeliver)
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                deliverPicture();
        });
}

void FakeDevice::deliverPicture() {
    m_picturePending = true;
    const int generation = m_generation;
    emit imageSnapped();
    // imageSnapped runs directly connected slots before it returns, so the generation may have
    // moved on since it was read above.
    if (generation != m_generation)
        return; // aborted from a slot
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            sendPendingPicture();
    });
}

void FakeDevice::sendPendingPicture() {
    // When a test has called this directly, the queued call still comes later; the cleared flag
    // keeps it from emitting pictureReady twice.
    if (!m_picturePending)
        return;
    m_picturePending = false;
    m_snapInFlight = false;
    // The size is read at delivery, so properties changed after snap() still count.
    m_picture = QImage(properties().snapWidth, properties().snapHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::darkCyan);
    emit pictureReady();
}

void FakeDevice::failSnap(const QString &reason) {
    m_snapInFlight = false;
    m_picturePending = false;
    emit snapFailed(reason);
}

bool FakeDevice::savePicture(const SaveRequest &request, QString *error) {
    lastSaveRequest = request;
    const QString path = request.fileName;
    calls << QStringLiteral("SavePicture:") + path;
    if (!saveError.isEmpty()) {
        if (error)
            *error = saveError;
        return false;
    }
    QFile file(path);
    // 7 is the length of "picture"; a short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write("picture") != 7) {
        if (error)
            *error = file.errorString();
        return false;
    }
    savedFiles << path;
    setLastSavedSize(7);
    return true;
}

void FakeDevice::copyToClipboard() {
    calls << QStringLiteral("CopyToClipboard");
}

} // namespace pixlo::test
