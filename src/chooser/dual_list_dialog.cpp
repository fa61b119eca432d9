#include "dual_list_dialog.h"

namespace vereskon {

TDualListDlg::TDualListDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DualListDlg"));
    setWindowTitle(QStringLiteral("Выбор песен"));
}

} // namespace vereskon
