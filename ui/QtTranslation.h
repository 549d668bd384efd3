// Qt's own texts in Russian, as the rest of the window is: the context menus of the fields and
// of the cell editor, the standard buttons. Loaded whatever the locale says. The program's own
// texts are written in Russian and need no translation.
#pragma once

class QCoreApplication;

// Installs Qt's Russian translation (qtbase_ru, from Qt's translations folder) into `app`;
// changes nothing when it is not installed.
void InstallQtTranslation(QCoreApplication& app);
