#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace markora {

// How many bytes the decoded picture of a desktop of this size (in device
// pixels, as Qt reports them) may take. The compositor's scale can be larger
// than the one Qt sees (XWayland reports 1 on a doubled output), so the limit
// leaves room for that; a picture far beyond it is a decompression bomb.
qint64 PortalPictureByteLimit(QSize desktopDevicePixels);

// Memory a capture keeps from one Start to the next for the file's bytes and
// its pixels: a fresh screen-sized buffer costs a fault for every page, 4 MB
// about 12 ms here, and the picture is the same size every time. The picture's
// pixels are reused only while nobody else holds them.
struct PortalPictureBuffers {
    QByteArray File;
    QImage Picture;
};

// Decodes the bytes of a picture file, refusing any picture whose pixels would
// take more than byteLimit bytes. On failure error says why, naming the picture
// as name, and the result is null. With buffers, the pixels are decoded into
// buffers->Picture where its size and format fit.
QImage DecodePortalPicture(const QByteArray& bytes, qint64 byteLimit, const QString& name,
                           QString& error, PortalPictureBuffers* buffers = nullptr);

// Reads the picture file a portal answer names (a file:// URI) and deletes it:
// each request writes a new file, in /tmp or in the user's picture folder. Only
// an absolute path without ".." is read, only a regular file of the user's own,
// opened without following a final link and without waiting (a FIFO is refused
// at once); only such a file is deleted. On failure error says why and the
// result is null.
QImage TakePortalPicture(const QString& uri, qint64 byteLimit, QString& error,
                         PortalPictureBuffers* buffers = nullptr);

} // namespace markora
