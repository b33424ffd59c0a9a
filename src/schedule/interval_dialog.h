#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pixlo {

class MainWindow;

// The interval dialog `inter`: the interval, the quick-set buttons, the two
// timing modes and the calibration's minimum interval. It is not modal and
// has no control box; once loaded it is only shown and hidden.
class IntervalDialog : public QDialog {
    Q_OBJECT
public:
    explicit IntervalDialog(MainWindow &window);
    ~IntervalDialog() override;

    // The Interval menu item: stop any automatic run, then show the dialog
    // (loading it the first time). connectMenu wires the item to it.
    static void connectMenu(MainWindow &window);
    static void openFromMenu(MainWindow &window);

    // What the save step and the settings file read and write.
    bool isExactMode() const;
    void setExactMode(bool exact);
    QString calvalText() const;
    void setCalvalText(const QString &text);
    bool isAddMode() const;
    void setAddMode(bool add);

    // The hidden "done" flag; the main window flips it when the calibration
    // snap has ended, and every change ends the calibration.
    bool caltripdone() const { return m_caltripdone; }
    void setCaltripdone(bool checked);
    void flipCaltripdone() { setCaltripdone(!m_caltripdone); }

    // The three buttons a calibration disables while it runs.
    void setCalibrationButtonsEnabled(bool enabled);

    // Seconds since midnight when the running calibration began.
    double calTimersec = 0;

    QLineEdit *seti = nullptr;
    QPushButton *OK = nullptr, *CANCEL = nullptr;
    QPushButton *qt05 = nullptr, *qt15 = nullptr, *qt20 = nullptr, *qt30 = nullptr, *qt45 = nullptr,
                *qt60 = nullptr, *qt120 = nullptr, *qt300 = nullptr;
    QCheckBox *qtadd = nullptr;
    QRadioButton *snaptime1 = nullptr, *snaptime2 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *calval = nullptr;

public slots:
    void okClicked();
    void cancelClicked();
    void quickSetClicked(double seconds);
    // Esc and a close request from the window system: CANCEL, while it is enabled.
    void reject() override;

protected:
    bool event(QEvent *event) override;

private:
    void buildControls();
    void refillFromInterval();
    void focusMoved(QWidget *now);

    MainWindow &m_window;
    bool m_caltripdone = false;
    // The next activation refills seti: the focus was last in another window
    // of the program (not a message box, not another program).
    bool m_returnFromOtherWindow = false;
    // Watches the application's focus; cut before the dialog is torn down,
    // when hiding it moves the focus once more.
    QMetaObject::Connection m_focusWatch;
};

} // namespace pixlo
