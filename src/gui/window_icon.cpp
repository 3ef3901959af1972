/*
 * Decodes the compiled-in PNG into an icon; when decoding fails it writes the reader's reason to
 * standard error and returns an empty icon, so the caller carries on.
 */
#include "gui/window_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <iostream>

namespace tarvello {

QIcon window_icon()
{
    QImageReader reader(QStringLiteral(":/icons/tarvello-64.png"), QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::cerr << qPrintable(reader.fileName()) << ": cannot read the window icon: "
                  << qPrintable(reader.errorString()) << std::endl;
        return {};
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace tarvello
