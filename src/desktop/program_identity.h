#pragma once

namespace vereskon {

// The desktop's name of the program: the name of its desktop entry, of its AppStream file and
// of its icon, and the id that lets the desktop match the window to them.
inline constexpr const char* kApplicationId = "org.vereskon.Vereskon";

} // namespace vereskon
