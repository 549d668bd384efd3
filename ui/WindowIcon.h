// The program's icon as its windows show it: the sizes a title bar and a task bar draw, from the
// program's resources (WindowIcon.qrc). Menus and launchers take the larger ones from the
// installed hicolor theme.
#pragma once

#include <QIcon>

QIcon WindowIcon();
