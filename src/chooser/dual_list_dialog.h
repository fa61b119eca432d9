#pragma once

#include <QDialog>

namespace vereskon {

// The song chooser: the left-out songs on the left, the chosen ones on the right.
class TDualListDlg : public QDialog {
public:
    explicit TDualListDlg(QWidget* parent = nullptr);
};

} // namespace vereskon
