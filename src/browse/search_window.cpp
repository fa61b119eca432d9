#include "search_window.h"

namespace vereskon {

TForm2::TForm2(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Введите название"));
}

} // namespace vereskon
