#include "ui/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include "WindowIconPixels.h"

QIcon WindowIcon() {
    QIcon icon;
    for (const TIconImage& image : kWindowIconImages) {
        // The pixels are static: the image only points at them.
        icon.addPixmap(
            QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels), image.size,
                                      image.size, QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}
