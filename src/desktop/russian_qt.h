#pragma once

class QCoreApplication;

namespace vereskon {

// Qt's own texts (the folder chooser's buttons and columns, the standard buttons of message
// boxes) in Russian, like the rest of the interface, whatever the system's language. Without
// Qt's translation files installed they stay in English and nothing else changes.
void useRussianQtTexts(QCoreApplication& application);

} // namespace vereskon
