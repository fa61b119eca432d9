#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace vereskon {

class Panel;

// The search window: asks for the text that find looks for. Created hidden at start-up; its
// edit keeps the last text typed between searches.
class TForm2 : public QDialog {
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the window modally. On OK, the edit's text as CP1251 bytes, exactly as typed;
    // nothing on Cancel, Esc or the close box.
    std::optional<std::string> askForText();

    Panel* Panel1; // frame around the edit
    QLineEdit* Edit1; // the search text
    QPushButton* BitBtn1; // OK, the default button
    QPushButton* BitBtn2; // Cancel

private:
    void createControls();
};

} // namespace vereskon
