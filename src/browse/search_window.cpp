/*
 * Builds the fixed-size modal dialog that asks for a search text, its button pictures drawn in
 * code. The constructor sets the window's look and createControls() fills it; askForText() then
 * runs the dialog, and the buttons' accept or reject decides whether the edit's text or nothing
 * comes back. The edit is not cleared in between, so a later call opens with the previous text,
 * even after a cancel.
 */
#include "search_window.h"

#include "ansi_text.h"
#include "classic_colours.h"
#include "panel.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <functional>

namespace vereskon {

namespace {

    const QColor kBackground(145, 19, 135);
    constexpr int kPictureSize = 16;

    // The size is in pixels, not points, so the text keeps its proportion to the fixed pixel
    // geometry of the controls. setUpApplication() maps the family to DejaVu Sans where it is not
    // installed.
    QFont pixelFont(int pixelSize)
    {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(pixelSize);
        return font;
    }

    QPixmap drawnPicture(const std::function<void(QPainter&)>& draw)
    {
        QPixmap pixmap(kPictureSize, kPictureSize);
        // A new pixmap starts with undefined pixels, so it is cleared before anything is drawn;
        // the button's own colour then shows around the strokes.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        return pixmap;
    }

    // A green tick, the picture of an OK button.
    QPixmap okPicture()
    {
        return drawnPicture([](QPainter& p) {
            QPainterPath tick;
            tick.moveTo(2.5, 8.5);
            tick.lineTo(6.5, 12.5);
            tick.lineTo(13.5, 3.5);
            p.setPen(
                QPen(QColor(0x00, 0x80, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        });
    }

    // A red cross, the picture of a cancel button.
    QPixmap cancelPicture()
    {
        return drawnPicture([](QPainter& p) {
            p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        });
    }

    QPushButton* addButton(QWidget* parent, const char* name, QRect geometry,
        const QString& caption, const QPixmap& picture)
    {
        auto* button = new QPushButton(picture, caption, parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(geometry);
        button->setIconSize(QSize(kPictureSize, kPictureSize));
        button->setFont(pixelFont(11));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, colours::black);
        button->setPalette(palette);
        return button;
    }

} // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Введите название"));
    // A fixed dialog border with the close box only.
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(320, 89);
    move(220, 141);
    setFont(pixelFont(13));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    createControls();
}

void TForm2::createControls()
{
    Panel1 = new Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(16, 8, 298, 44);
    Panel1->setBevels(Panel::Bevel::Lowered, Panel::Bevel::Raised);

    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Relative to the panel: in the window the edit runs from 16 + 8 = 24 to 24 + 284 = 308,
    // inside the panel's right edge at 16 + 298 = 314.
    Edit1->setGeometry(8, 8, 284, 24);

    BitBtn1 = addButton(this, "BitBtn1", QRect(152, 56, 70, 25), QStringLiteral("OK"), okPicture());
    // Enter pressed in the edit clicks this button and so accepts the text.
    BitBtn1->setDefault(true);
    BitBtn2 = addButton(
        this, "BitBtn2", QRect(224, 56, 90, 25), QStringLiteral("Отмена"), cancelPicture());
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    // The focus the window opens with the first time; later openings keep wherever it was.
    Edit1->setFocus();
}

std::optional<std::string> TForm2::askForText()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // OK on an empty edit gives an empty string, not nullopt, so a caller can tell it from a
    // cancel.
    return fromUnicode(Edit1->text());
}

} // namespace vereskon
