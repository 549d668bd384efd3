#include "ui/WindowIcon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

QIcon WindowIcon() {
    // The resource lives in the static library `ui`, whose initialiser the linker would drop.
    Q_INIT_RESOURCE(WindowIcon);
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        // Read as the PNG files they are: left to find the format, Qt's image reader would load
        // every image format plugin to ask it first, which doubles the start-up's share here.
        QImageReader reader(QStringLiteral(":/icons/%1x%1/printer-catalog.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
