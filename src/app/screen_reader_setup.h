#pragma once

namespace vereskon {

struct Windows;

// Names the controls of the program's windows as a screen reader reads them: every button
// that shows only a glyph by its hint, the song trees by what they list, the player's labels
// by what they show and the slider as the position in the song. Call it once the windows exist,
// after installAccessibleInterfaces() ran before them.
void describeForScreenReaders(const Windows& windows);

} // namespace vereskon
