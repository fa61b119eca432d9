/*
 * Builds the box once, in the constructor, from fixed pixel positions and colours, with no layout
 * that could move anything. The texts and pictures are labels inside Panel1 or the small frame in
 * it, so their coordinates count from that parent's corner, while the OK button sits on the dialog
 * itself. Each widget has a Qt parent, which deletes it along with the box.
 */
#include "about_box.h"

#include "glyphs.h"
#include "panel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtMath>
#include <algorithm>

namespace vereskon {

namespace {

    // The font size is in pixels, as the rectangle is, so the two keep their proportion whatever
    // the font resolution of the screen. A long text wraps at the width of its rectangle, but the
    // rectangle does not grow: a longer text needs a taller one.
    QLabel* addText(QWidget* parent, const QString& text, QRect where, int pixelSize,
        const QColor& color, bool bold = false)
    {
        auto* label = new QLabel(text, parent);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        label->setGeometry(where);
        label->setWordWrap(true);
        // Keeps the angle brackets of a text such as "ВЕРЕСКОН <Выпуск 1>" as characters, instead
        // of leaving Qt to decide whether they are markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    QLabel* addPicture(QWidget* parent, const QPixmap& pixmap, QRect where)
    {
        auto* label = new QLabel(parent);
        label->setPixmap(pixmap);
        label->setGeometry(where);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }

    // The collection's emblem: heather twigs on a hill, 95 x 80, drawn at the screens' own
    // resolution.
    QPixmap emblem()
    {
        const qreal ratio = std::max<qreal>(1, qGuiApp->devicePixelRatio());
        // Rounded up so that a fractional ratio cuts nothing off: at 1.5 the 95 x 80 picture takes
        // 143 x 120 device pixels. The ratio is set before the painter starts, so the drawing
        // below stays in 95 x 80 coordinates.
        QPixmap pixmap(qCeil(95 * ratio), qCeil(80 * ratio));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(QColor(0xD8, 0xE4, 0xF0));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5A, 0x8A, 0x3A));
        // The ellipse is wider than the picture and runs below it, so only its upper part shows,
        // as the hill.
        p.drawEllipse(QRectF(-20, 50, 135, 60));
        p.setBrush(QColor(0xB0, 0x50, 0xB8));
        for (int i = 0; i < 9; ++i) {
            // Nine twigs stand from x = 14 to x = 82, and their tops repeat the heights 22, 28 and
            // 34.
            const qreal x = 14 + i * 8.5;
            const qreal top = 22 + (i % 3) * 6;
            p.setPen(QPen(QColor(0x4A, 0x3A, 0x20), 1.5));
            p.drawLine(QPointF(x, 58), QPointF(x + 2, top));
            p.setPen(Qt::NoPen);
            // Four blossoms go down each twig, 6 apart, in turn left and right of its top's x. The
            // pen is off again here, or they would get the stem's outline.
            for (int j = 0; j < 4; ++j)
                p.drawEllipse(QPointF(x + 2 + (j % 2 ? 2.5 : -2.5), top + j * 6), 2.4, 2.4);
        }
        return pixmap;
    }

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    // This call replaces the flags the dialog was made with, so Qt::Dialog has to be named again.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(442, 326);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(71, 112, 148));
    setPalette(palette);

    Panel1 = new Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setBevels(Panel::Bevel::Lowered, Panel::Bevel::Raised);
    Panel1->setGeometry(7, 7, 426, 274);

    const QPixmap icon = glyphPixmap(Glyph::Program, 32);
    auto* framedIcon = new Panel(Panel1);
    framedIcon->setBevels(Panel::Bevel::Raised, Panel::Bevel::None);
    // The 36-pixel frame leaves 2 pixels on each side of the 32-pixel icon for the raised bevel.
    framedIcon->setGeometry(10, 10, 36, 36);
    addPicture(framedIcon, icon, QRect(2, 2, 32, 32));
    addPicture(Panel1, icon, QRect(380, 12, 32, 32));
    addPicture(Panel1, emblem(), QRect(320, 150, 95, 80));

    const QColor ink(0x10, 0x10, 0x40);
    addText(
        Panel1, QStringLiteral("Песни вересковых пустошей"), QRect(56, 10, 310, 18), 15, ink, true);
    addText(
        Panel1, QStringLiteral("Собрание записей на одном диске"), QRect(56, 28, 310, 18), 13, ink);
    addText(Panel1, QStringLiteral("ВЕРЕСКОН <Выпуск 1>"), QRect(56, 50, 310, 20), 16, ink, true);
    addText(Panel1,
        QStringLiteral("На диске собраны песни, записанные у костров, в походах и на "
                       "домашних концертах. Песни разбиты по темам; выберите в дереве "
                       "тему или песню, и проигрыватель начнёт её. Кнопка «Выбор» "
                       "составляет список для прослушивания, он сохраняется до "
                       "следующего запуска."),
        QRect(12, 78, 300, 96), 12, ink);
    addText(
        Panel1, QStringLiteral("Приятного прослушивания!"), QRect(12, 178, 300, 18), 13, ink, true);
    addText(Panel1, QStringLiteral("Посвящается всем, кто поёт у костра."), QRect(12, 200, 300, 18),
        12, QColor(0xFF, 0, 0));
    addText(Panel1, QStringLiteral("Все права на записи принадлежат их исполнителям."),
        QRect(12, 230, 300, 16), 10, QColor(0x80, 0x80, 0x80));
    addText(Panel1, QStringLiteral("Составитель диска: студия «Верескон»"), QRect(12, 248, 300, 16),
        11, ink);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(191, 293, 62, 26);
    // Enter presses the default button, and accept ends the dialog with the result Accepted.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace vereskon
