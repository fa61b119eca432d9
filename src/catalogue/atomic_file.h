#pragma once

#include <QString>
#include <string_view>

namespace vereskon {

// Replaces the file at path with bytes so that, whatever happens, the file holds either its
// old bytes or the new ones: the bytes go to a temporary file beside it (the file's name, a
// dot and six letters or digits), which is flushed to the disc, then renamed over the file,
// and the folder is flushed so that the rename itself lasts. A file reached through a
// symbolic link is replaced where the link points, and keeps its permissions.
//
// False when any step fails, a failed flush included (a full quota or a failing disc often
// shows only there); the file then keeps its old bytes and no temporary file stays.
bool replaceFileAtomically(const QString& path, std::string_view bytes);

// Removes the temporary files that a replace left in folder when the program was killed
// between making one and renaming it: regular files named as replaceFileAtomically names
// them, beside a profile file (".ini") or the settings file (".conf"). A temporary file that
// another running program is still writing is locked by it and stays.
void removeLeftoverTemporaries(const QString& folder);

} // namespace vereskon
