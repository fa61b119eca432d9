#pragma once

#include <QString>

namespace vereskon {

// The disc's folder that one command-line argument names: a folder, a file in it (the catalogue
// itself, as a file manager passes it on "Open with"), or a file:// URL of either. Empty when
// nothing exists there.
QString discFolderFromArgument(const QString& argument);

} // namespace vereskon
