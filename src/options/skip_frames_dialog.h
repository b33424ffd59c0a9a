#pragma once

#include <QDialog>

class QSpinBox;

namespace pixlo {

// Options / Skip Frames After Opening...: how many frames a source skips
// after it opens before a picture is taken (0 to warm_up_frames::kMaximum).
class SkipFramesDialog : public QDialog {
    Q_OBJECT
public:
    explicit SkipFramesDialog(int frames, QWidget *parent = nullptr);
    int frames() const;

    QSpinBox *skipFrames = nullptr;
};

} // namespace pixlo
