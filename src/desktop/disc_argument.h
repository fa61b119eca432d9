#pragma once

#include <QString>

namespace vereskon {

// The disc's folder that one command-line argument names: a folder, a file in it (the catalogue
// itself, as a file manager passes it on "Open with"), a disc image (.iso, .cue, .bin: the
// image itself), or a file:// URL of any of them. Empty when
// nothing exists there.
QString discFolderFromArgument(const QString& argument);

} // namespace vereskon
