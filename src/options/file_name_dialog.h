#pragma once
// TEMPORARY STUB until the options branch is merged.
#include <QDialog>
namespace pixlo {
class FileNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileNameDialog(QWidget *parent = nullptr);
    QString finput() const { return m_finput; }
    QString fstart() const { return m_fstart; }
    void setFstart(const QString &text) { m_fstart = text.left(5); }
    QString filepath() const { return m_filepath; }
    QString directoryPath() const { return m_filepath; }
    bool isCounterMode() const { return true; }
    bool isSameFilename() const { return false; }
    QString applyStoredNaming(double, const QString &, double) { return m_finput + m_fstart; }
    bool selectStoredDirectory(const QString &) { return false; }
signals:
    void fileNameAccepted(const QString &filen);
    void directoryChanged(const QString &filepath);
private:
    QString m_finput = QStringLiteral("PX_"), m_fstart = QStringLiteral("00000"), m_filepath;
};
}
