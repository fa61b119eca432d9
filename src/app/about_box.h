#pragma once

#include <QDialog>

class QPushButton;

namespace vereskon {

class Panel;

// The about box: fixed texts about the collection and the program, and OK.
class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    Panel* Panel1; // the frame of the texts
    QPushButton* OKButton; // closes the box
};

} // namespace vereskon
