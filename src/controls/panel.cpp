#include "panel.h"

#include <QPainter>

namespace vereskon {

namespace {

    void drawBevel(QPainter& p, QRect& r, Panel::Bevel bevel, const QPalette& palette)
    {
        if (bevel == Panel::Bevel::None)
            return;
        const bool raised = bevel == Panel::Bevel::Raised;
        const QColor topLeft
            = raised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
        const QColor bottomRight
            = raised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }

} // namespace

Panel::Panel(QWidget* parent)
    : QWidget(parent)
    , color_(palette().color(QPalette::Button))
{
    updateMargins();
}

void Panel::setBevels(Bevel outer, Bevel inner)
{
    outer_ = outer;
    inner_ = inner;
    updateMargins();
    update();
}

void Panel::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void Panel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void Panel::updateMargins()
{
    const int m = (outer_ != Bevel::None) + (inner_ != Bevel::None);
    setContentsMargins(m, m, m, m);
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, color_);
    drawBevel(p, r, outer_, palette());
    drawBevel(p, r, inner_, palette());
    if (!caption_.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, caption_);
    }
}

} // namespace vereskon
