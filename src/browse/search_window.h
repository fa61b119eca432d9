#pragma once

#include <QDialog>

namespace vereskon {

// The search window: asks for the text that find looks for. Created hidden at start-up; its
// edit keeps the last text typed between searches.
class TForm2 : public QDialog {
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace vereskon
