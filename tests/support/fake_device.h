#pragma once

#include "change_properties.h"
#include "device/capture_device.h"

#include <QStringList>

namespace pixlo::test {

// A scripted capture device: records every call in calls(), answers with its
// events through the event loop (or holds them back for the test to release),
// and writes a small real file on savePicture. Like the real device, an abort
// of a snap still waiting for its picture ends it with snapFailed, later.
class FakeDevice : public CaptureDevice {
    Q_OBJECT
public:
    explicit FakeDevice(QObject *parent = nullptr);

    void abort() override;
    void prepareToSnap() override;
    using CaptureDevice::snap;
    void snap(const SaveRequest &ahead) override;
    bool savePicture(const SaveRequest &request, QString *error) override;
    void copyToClipboard() override;
    bool isSnapInFlight() const override { return m_snapInFlight; }
    QImage picture() const override { return m_picture; }
    QString sourceDescription() const override { return QStringLiteral("fake source"); }

    // With autoDeliver off, snap() only records the call; the test then calls
    // deliverPicture() or failSnap() itself (or abort()).
    bool autoDeliver = true;
    // When set, savePicture fails with this reason and writes nothing.
    QString saveError;

    // As the real device: imageSnapped now, and pictureReady in a later turn
    // of the event loop (unless an abort comes first).
    void deliverPicture();
    // Sends the pictureReady that deliverPicture left for a later turn now,
    // for tests that drive the cycle by direct calls.
    void sendPendingPicture();
    void failSnap(const QString &reason);

    QStringList calls; // "Abort", "PrepareToSnap", "Snap", "SavePicture:<path>", "CopyToClipboard"
    QStringList savedFiles;      // every path written by savePicture
    SaveRequest lastSnapRequest; // what the last snap was taken for
    SaveRequest lastSaveRequest; // what the last save was asked to write

private:
    QImage m_picture;
    bool m_snapInFlight = false;
    bool m_picturePending = false; // imageSnapped sent, pictureReady not yet
    int m_generation = 0;
};

} // namespace pixlo::test
