/*
 * Lets the user choose one of three printer ports and shows which camera stands behind each. The
 * constructor asks the probe about the three ports, fills the list and the camera lines, and
 * preselects the port the device uses now. OK is enabled only while an entry is selected, and
 * onOk() hands the choice to the device before closing. List indexes run from 0 to 2 and ports
 * from 1 to 3, so the two are converted wherever they meet.
 */
#include "options/port_dialog.h"

#include "device/capture_device.h"
#include "device/frame_source.h"
#include "windows/enter_clicks_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pixlo {

QString PortDialog::portCameraText(int port, const CameraProbe &cameraAt) {
    const QString node = cameraNodeForPort(port);
    const std::optional<QString> card = cameraAt(node);
    // Three outcomes: no value from the probe reads "no camera", an empty card name "a camera",
    // and any other name is shown itself.
    QString camera = QStringLiteral("no camera");
    if (card)
        camera = card->isEmpty() ? QStringLiteral("a camera") : *card;
    // The two strings go in through a single arg() call, so a "%" followed by a digit in a card
    // name is not taken for a placeholder.
    return QStringLiteral("LPT%1 = %2: %3").arg(port).arg(node, camera);
}

PortDialog::PortDialog(CaptureDevice &device, QWidget *parent, CameraProbe cameraAt)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_device(device) {
    setObjectName(QStringLiteral("PortSet"));
    setWindowTitle(QStringLiteral("Set Snappy Printer Port"));

    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("PortSelect"));
    m_ports->setEditable(false);
    m_ports->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")});

    // What each port means on this machine: the camera its node holds.
    if (!cameraAt)
        cameraAt = videoCaptureCard;
    QStringList cameras;
    // The probe runs once for each port while the dialog is built; the texts are not refreshed
    // while it is open.
    for (int port = 1; port <= 3; ++port) {
        cameras << portCameraText(port, cameraAt);
        m_ports->setItemData(port - 1, cameras.last(), Qt::ToolTipRole);
    }
    m_cameras = new QLabel(cameras.join(QLatin1Char('\n')), this);
    m_cameras->setObjectName(QStringLiteral("PortCameras"));

    auto *untested = new QLabel(QStringLiteral("This feature is UN-TESTED"), this);
    untested->setStyleSheet(QStringLiteral("color: red;"));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Dialog buttons are auto-default unless told otherwise, and Enter pressed in the port list
    // could then click one of them.
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    clickOnEnter(m_ok);
    clickOnEnter(cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    auto *portCaption =
        new QLabel(QStringLiteral("Select Printer Port Snappy is Connected to:"), this);
    portCaption->setBuddy(m_ports);
    layout->addWidget(portCaption);
    layout->addWidget(m_ports);
    layout->addWidget(m_cameras);
    layout->addWidget(untested);
    layout->addWidget(new QLabel(
        QStringLiteral("I do not have a second port on my system to  test it on."), this));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ports, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_ok->setEnabled(index >= 0); });
    connect(m_ok, &QPushButton::clicked, this, &PortDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &PortDialog::reject); // Esc too

    // A port outside 1..3 has no entry: nothing is selected, and OK waits for
    // a choice rather than storing a port that does not exist.
    const int port = m_device.properties().printerPort;
    // Port 2 selects index 1; port 0 or 4 gives -1, an empty selection.
    m_ports->setCurrentIndex(port >= 1 && port <= 3 ? port - 1 : -1);
    // Set by hand because currentIndexChanged fires only on a change: filling the list has already
    // selected index 0, so port 1 causes no signal.
    m_ok->setEnabled(m_ports->currentIndex() >= 0);
}

void PortDialog::onOk() {
    const int index = m_ports->currentIndex();
    if (index < 0)
        return;
    // The device is switched before accept(), so the new port is already chosen when the dialog
    // closes.
    m_device.choosePrinterPort(index + 1);
    accept();
}

} // namespace pixlo
