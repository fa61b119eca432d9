#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

namespace vereskon {

// A panel as the window layouts describe it: a filled area with up to two one-pixel bevels
// (outer, then inner) and an optional centred caption. Its children are laid out inside
// the bevels.
class Panel : public QWidget {
public:
    enum class Bevel { None, Raised, Lowered };

    explicit Panel(QWidget* parent = nullptr);

    void setBevels(Bevel outer, Bevel inner);
    void setColor(const QColor& color);
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();
    QRect insideBevels() const;
    QRect captionRect() const;

    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    QColor color_;
    QString caption_;
    // Where the caption's text lies, for the area inside the bevels and the font it was
    // found for; found again when either has changed.
    struct CaptionPlace {
        QRect area;
        QFont font;
        QRect text;
    };
    mutable std::optional<CaptionPlace> captionPlace_;
};

} // namespace vereskon
