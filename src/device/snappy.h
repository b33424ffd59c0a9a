#pragma once
// TEMPORARY STUB until the device branch is merged.
#include "device/capture_device.h"
namespace pixlo {
class Snappy : public CaptureDevice {
    Q_OBJECT
public:
    explicit Snappy(QObject *parent = nullptr) : CaptureDevice(parent) {}
    void abort() override {}
    void prepareToSnap() override {}
    void snap() override {}
    bool savePicture(QString *) override { return false; }
    void copyToClipboard() override {}
    QImage picture() const override { return {}; }
    QString sourceDescription() const override { return QStringLiteral("stub"); }
};
}
