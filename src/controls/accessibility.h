#pragma once

class QWidget;

namespace vereskon {

// Registers the accessible interfaces of the controls that paint themselves (the song tree,
// the track bar). Once, at start-up, before any window exists; later calls do nothing.
void installAccessibleInterfaces();

// Gives each button under the widget that has a hint and neither a caption nor a name of its
// own the hint as its accessible name: what a sighted user reads on hovering it is what a
// screen reader says. Their press action clicks them from the event loop (GlyphButtonAccessible).
void nameButtonsByTheirHints(QWidget* root);

} // namespace vereskon
