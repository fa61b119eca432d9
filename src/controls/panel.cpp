#include "panel.h"

#include <QPaintEvent>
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
    // The panel fills all of its rectangle, so nothing beneath it need be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, color_.alpha() == 255);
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
    setAttribute(Qt::WA_OpaquePaintEvent, color_.alpha() == 255);
    update();
}

void Panel::setCaption(const QString& caption)
{
    caption_ = caption;
    captionPlace_.reset();
    update();
}

void Panel::updateMargins()
{
    const int m = (outer_ != Bevel::None) + (inner_ != Bevel::None);
    setContentsMargins(m, m, m, m);
}

QRect Panel::insideBevels() const
{
    const int m = (outer_ != Bevel::None) + (inner_ != Bevel::None);
    return rect().adjusted(m, m, -m, -m);
}

QRect Panel::captionRect() const
{
    const QRect area = insideBevels();
    if (!captionPlace_ || captionPlace_->area != area || captionPlace_->font != font()) {
        // A glyph may reach a pixel or two past its advance.
        const QRect text = fontMetrics().boundingRect(area, Qt::AlignCenter, caption_);
        captionPlace_ = CaptionPlace { area, font(), text.adjusted(-3, -3, 3, 3) };
    }
    return captionPlace_->text;
}

void Panel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, color_);
    drawBevel(p, r, outer_, palette());
    drawBevel(p, r, inner_, palette());
    // Laying out the caption costs more than the fill and the bevels, and most repaints are of a
    // child's small corner (Panel2's caption is always covered): only a repaint that
    // reaches the caption draws it.
    if (!caption_.isEmpty() && event->rect().intersects(captionRect())) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, caption_);
    }
}

} // namespace vereskon
