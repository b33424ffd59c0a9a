#pragma once

#include <QObject>

#include <functional>

namespace pixlo {

// Keeps a held key's automatic repeats from reaching the controls as real
// releases. Qt marks a repeat only when its press is already queued as the
// release is handled, which a busy program misses: SNAP NOW then took a
// picture, and START restarted the run, at every repeat. A release while the
// key is still down on the keyboard is a repeat and goes nowhere; the press
// that follows reaches the control as a repeated press does.
class KeyRepeatFilter : public QObject {
    Q_OBJECT
public:
    KeyRepeatFilter();

    // Whether a key (by its X key code) is down on the keyboard now;
    // replaceable so that tests can play a busy program's unmarked repeats.
    std::function<bool(quint32 nativeScanCode)> isKeyStillDown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace pixlo
