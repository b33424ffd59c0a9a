/*
 * Edits a single number, the frames to skip after a source opens. The constructor puts the present
 * number into a spin box and frames() reads it back from there. Nothing is stored on OK or Cancel,
 * so frames() gives the edited number after a Cancel too, and a caller has to look at the dialog's
 * result first.
 */
#include "options/skip_frames_dialog.h"

#include "core/warm_up_frames.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pixlo {

SkipFramesDialog::SkipFramesDialog(int frames, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SKIPFRAMES"));
    setWindowTitle(tr("Skip Frames After Opening"));

    skipFrames = new QSpinBox(this);
    skipFrames->setObjectName(QStringLiteral("skipFrames"));
    // The range comes before the value: a new QSpinBox ends at 99 and clamps what it is given, so
    // a larger number would be cut.
    skipFrames->setRange(0, warm_up_frames::kMaximum);
    skipFrames->setValue(frames);
    skipFrames->setAccessibleName(tr("Frames skipped after the source opens"));

    auto *row = new QHBoxLayout;
    auto *before = new QLabel(tr("&Skip"), this);
    before->setBuddy(skipFrames);
    row->addWidget(before);
    row->addWidget(skipFrames);
    row->addWidget(new QLabel(tr("frames after the source opens"), this));
    row->addStretch();

    auto *note = new QLabel(tr("A camera's first frames are often dark while its exposure "
                               "settles.\nA source already open (the live view, or snaps a "
                               "moment apart) skips none."),
                            this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

int SkipFramesDialog::frames() const {
    return skipFrames->value();
}

} // namespace pixlo
