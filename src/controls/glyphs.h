#pragma once

#include <QIcon>
#include <QPixmap>

namespace vereskon {

// The small pictures of the program, drawn here so that the program needs no image files:
// button glyphs, the tree's item pictures and the program's icon.
enum class Glyph {
    ExpandAll,
    CollapseAll,
    Choose,
    About,
    Exit,
    Play,
    Stop,
    Next,
    TopicOpen,
    TopicClosed,
    Song,
    Minus,
    Plus,
    Program,
};

// A glyph of size x size device-independent pixels, drawn for a screen of the given device
// pixel ratio; 0 means the highest ratio of the screens the program runs on. The pictures are
// vectors, so a HiDPI screen gets them drawn at its own resolution, not scaled up.
QPixmap glyphPixmap(Glyph glyph, int size = 16, qreal devicePixelRatio = 0);
// A button's two glyphs: the normal one and a greyed one for the disabled button, each drawn
// at the usual device pixel ratios and at the screens' own, so that every screen finds its own.
QIcon buttonIcon(Glyph glyph, int size = 16);

} // namespace vereskon
