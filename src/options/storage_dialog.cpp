/*
 * Lets the user pick a retention rule and previews its effect without removing anything. Two
 * inputs meet in showPreview(): the rule read from the controls, and the list of pictures that
 * startScan() collects on a pool thread and posts back to the GUI thread. Until that list arrives
 * showPreview() returns early, so the rule can be edited meanwhile. The index of the kind box is
 * also the index into kRows, which rule(), setRule() and showKind() rely on.
 */
#include "options/storage_dialog.h"

#include "device/own_pictures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QThreadPool>
#include <QVBoxLayout>

namespace pixlo {

namespace {

// One entry of the kind box, with the unit, the smallest amount and the decimals that the amount
// field takes on for it.
struct KindRow {
    RetentionRule::Kind kind;
    const char *caption;
    const char *suffix;
    double minimum;
    int decimals;
};
const KindRow kRows[] = {
    {RetentionRule::Kind::Off, "every picture", "", 0, 0},
    {RetentionRule::Kind::Days, "pictures of the last", " days", 1, 0},
    {RetentionRule::Kind::Pictures, "at most this many pictures", " pictures", 1, 0},
    {RetentionRule::Kind::Gigabytes, "at most this much", " GB", 0.1, 1},
};

} // namespace

StorageDialog::StorageDialog(const Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_alive(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("STORAGE"));
    setWindowTitle(QStringLiteral("Storage"));
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    keepKind = new QComboBox(this);
    keepKind->setObjectName(QStringLiteral("keepKind"));
    for (const KindRow &row : kRows)
        keepKind->addItem(QString::fromLatin1(row.caption));
    keepAmount = new QDoubleSpinBox(this);
    keepAmount->setObjectName(QStringLiteral("keepAmount"));
    // A new QDoubleSpinBox ends at 99.99, so without this a rule of 500 pictures would be clamped.
    keepAmount->setMaximum(999999);
    // Its row has no caption: the suffix (days, pictures, GB) says the unit.
    keepAmount->setAccessibleName(QStringLiteral("Amount to keep"));
    form->addRow(QStringLiteral("&Keep:"), keepKind);
    form->addRow(QString(), keepAmount);
    layout->addLayout(form);

    auto *scope = new QLabel(this);
    scope->setWordWrap(true);
    scope->setText(
        m_context.counterMode
            ? QStringLiteral("Only Pixlo's own pictures in %1 are removed (%2, five digits and a "
                             "picture type's extension), oldest first, each one logged.")
                  .arg(m_context.directory, m_context.prefix)
            : QStringLiteral("With a fixed file name there is one picture: nothing is removed."));
    layout->addWidget(scope);

    wouldRemove = new QLabel(QStringLiteral("Reading the directory..."), this);
    wouldRemove->setObjectName(QStringLiteral("wouldRemove"));
    layout->addWidget(wouldRemove);
    spaceLasts = new QLabel(this);
    spaceLasts->setObjectName(QStringLiteral("spaceLasts"));
    spaceLasts->setWordWrap(true);
    layout->addWidget(spaceLasts);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // showKind() goes first: the new unit's limits can raise or round the amount, and the preview
    // must read the amount after that.
    connect(keepKind, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        showKind();
        showPreview();
    });
    connect(keepAmount, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &StorageDialog::showPreview);
    // The previews this triggers return at once, as no scan has finished yet.
    setRule(m_context.rule);
    startScan();
}

// The flag is shared with the scan's posted report, which tests it on the GUI thread. The dialog
// is destroyed on that same thread, so the test and the destruction cannot overlap and no lock is
// needed.
StorageDialog::~StorageDialog() {
    *m_alive = false; // a scan still running reports to no one
}

RetentionRule StorageDialog::rule() const {
    RetentionRule rule;
    rule.kind = kRows[qBound(0, keepKind->currentIndex(), int(std::size(kRows)) - 1)].kind;
    // The amount field keeps its number while greyed; an Off rule reports 0 instead.
    rule.amount = rule.kind == RetentionRule::Kind::Off ? 0 : keepAmount->value();
    return rule;
}

void StorageDialog::setRule(const RetentionRule &rule) {
    int index = 0;
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        if (rule.isOn() && kRows[i].kind == rule.kind)
            index = i;
    }
    keepKind->setCurrentIndex(index);
    // Called directly because the box sends no signal when its index stays the same. It must
    // precede setValue(): 2.5 GB set under the 0 decimals of another kind would be rounded to a
    // whole number.
    showKind();
    if (rule.isOn())
        keepAmount->setValue(rule.amount);
    showPreview();
}

void StorageDialog::showKind() {
    const KindRow &row = kRows[qBound(0, keepKind->currentIndex(), int(std::size(kRows)) - 1)];
    const bool on = row.kind != RetentionRule::Kind::Off;
    keepAmount->setEnabled(on);
    // Decimals before the minimum, since Qt rounds the minimum to the decimals in force: going
    // from days to GB, 0.1 would become 0 under the old 0 decimals.
    keepAmount->setDecimals(row.decimals);
    keepAmount->setMinimum(row.minimum);
    keepAmount->setSuffix(QString::fromLatin1(row.suffix));
}

// The directory's listing and the volume's space, read once, off the GUI
// thread: a directory of many thousand pictures, or a slow network volume,
// never holds the window.
void StorageDialog::startScan() {
    // The worker uses this copy and does not touch the dialog's members; it merely passes the
    // dialog's pointer on to the report.
    const Context context = m_context;
    QThreadPool::globalInstance()->start([this, context, alive = m_alive] {
        QList<StoredPicture> pictures;
        QString problem;
        // With a fixed file name no scan is made, and the list and the problem both stay empty. A
        // failed scan drops whatever it had gathered.
        if (context.counterMode &&
            !scanOwnPictures(context.directory, context.prefix, &pictures, &problem))
            pictures.clear();
        const QString space = spaceForecastFor(context.directory, context.freeSpaceGuardMb,
                                               context.lastPictureBytes, context.sizing);
        // Posted to the application object because the dialog may be gone by now. The report runs
        // on the GUI thread and must test the flag before it touches a member.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, pictures, problem, space] {
                if (!*alive)
                    return;
                m_pictures = pictures;
                m_scanProblem = problem;
                // Set before showPreview(), which does nothing without it.
                m_scanned = true;
                spaceLasts->setText(space);
                showPreview();
            },
            Qt::QueuedConnection);
    });
}

void StorageDialog::showPreview() {
    if (!m_scanned)
        return;
    if (!m_scanProblem.isEmpty()) {
        wouldRemove->setText(m_scanProblem);
        return;
    }
    // The list stays as the scan found it, while the present time is taken anew for each preview.
    const QString summary =
        removalSummary(picturesToRemove(m_pictures, rule(), QDateTime::currentMSecsSinceEpoch()));
    // The summary opens the sentence, so its first letter is raised. The English locale groups the
    // count: 1234 reads "1,234".
    wouldRemove->setText(
        summary.left(1).toUpper() + summary.mid(1) +
        QStringLiteral(" (%1 of Pixlo's pictures there now).")
            .arg(QLocale(QLocale::English).toString(qlonglong(m_pictures.size()))));
}

} // namespace pixlo
