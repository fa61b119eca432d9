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

QPixmap glyphPixmap(Glyph glyph, int size = 16);
// A button's two glyphs: the normal one and a greyed one for the disabled button.
QIcon buttonIcon(Glyph glyph, int size = 16);

} // namespace vereskon
