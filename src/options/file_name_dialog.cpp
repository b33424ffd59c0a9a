#include "options/file_name_dialog.h"
#include <QDir>
namespace pixlo {
FileNameDialog::FileNameDialog(QWidget *parent) : QDialog(parent) { m_filepath = QDir::currentPath() + QLatin1Char('/'); }
}
