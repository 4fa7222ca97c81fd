#include "platform/PortalPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {

namespace {

// sway accepts any output scale, while XWayland shows every output at 1: room
// for a compositor scale up to 3 that Qt does not report.
constexpr qint64 kUnreportedScale = 3;
// Never stricter than Qt's own default for a plain QImage load.
constexpr qint64 kLeastByteLimit = qint64(128) << 20;
constexpr qint64 kBytesPerPixel = 4;

// Qt's allocation limit is one setting for the whole process, in megabytes; it
// is raised for this one read and put back, so other pictures keep Qt's default.
class AllocationLimitScope {
  public:
    explicit AllocationLimitScope(qint64 bytes) : saved_(QImageReader::allocationLimit()) {
        const qint64 mb = std::clamp<qint64>((bytes + (1 << 20) - 1) >> 20, 1, INT_MAX);
        QImageReader::setAllocationLimit(int(mb));
    }
    ~AllocationLimitScope() { QImageReader::setAllocationLimit(saved_); }
    AllocationLimitScope(const AllocationLimitScope&) = delete;
    AllocationLimitScope& operator=(const AllocationLimitScope&) = delete;

  private:
    int saved_;
};

QString UnreadableText(const QString& name) {
    return QStringLiteral("Das Bildschirmfoto %1 konnte nicht gelesen werden.").arg(name);
}

QString TooLargeText(const QString& name) {
    return QStringLiteral("Das Bildschirmfoto %1 ist zu groß für diesen Bildschirm und wurde "
                          "nicht gelesen.")
        .arg(name);
}

// The portal only ever names an absolute local path; anything else (a host,
// a relative path, "..", an embedded NUL) is not the file it wrote.
bool IsPlainAbsolutePath(const QUrl& url, QString& path) {
    if (!url.host().isEmpty()) return false;
    path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return false;
    const auto parts = QStringView(path).split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(),
                        [](QStringView part) { return part == QLatin1String(".."); });
}

// Deletes the name only while it still names the file that was checked, so a
// file put there meanwhile is left alone.
void RemoveIfSame(const QByteArray& path, const struct stat& checked) {
    struct stat now {};
    if (lstat(path.constData(), &now) == 0 && now.st_dev == checked.st_dev &&
        now.st_ino == checked.st_ino)
        unlink(path.constData());
}

bool ReadAll(int fd, qint64 size, QByteArray& bytes) {
    bytes.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = read(fd, bytes.data() + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false; // shortened while we read: not the picture the portal wrote
        done += n;
    }
    return true;
}

} // namespace

qint64 PortalPictureByteLimit(QSize desktopDevicePixels) {
    // Clamped first, so that no desktop size can overflow the product.
    const qint64 w = std::clamp<qint64>(desktopDevicePixels.width(), 0, 1 << 20);
    const qint64 h = std::clamp<qint64>(desktopDevicePixels.height(), 0, 1 << 20);
    return std::max(kLeastByteLimit, w * h * kBytesPerPixel * kUnreportedScale * kUnreportedScale);
}

QImage DecodePortalPicture(const QByteArray& bytes, qint64 byteLimit, const QString& name,
                           QString& error, PortalPictureBuffers* buffers) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        error = UnreadableText(name);
        return {};
    }
    QImageReader reader(&buffer);
    // The header's size decides before any pixel memory is taken; the allocation
    // limit catches formats whose header does not tell.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * kBytesPerPixel > byteLimit) {
        error = TooLargeText(name);
        return {};
    }
    QImage picture;
    {
        const AllocationLimitScope limit(byteLimit);
        if (buffers) {
            // Read into the kept picture, which the reader reuses when its size
            // and format fit; a failed read may leave it half written.
            if (reader.read(&buffers->Picture))
                picture = buffers->Picture;
            else
                buffers->Picture = QImage();
        } else {
            picture = reader.read();
        }
    }
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        error = UnreadableText(name);
        return {};
    }
    return picture;
}

QImage TakePortalPicture(const QString& uri, qint64 byteLimit, QString& error,
                         PortalPictureBuffers* buffers) {
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        error =
            QStringLiteral("Das Bildschirmfoto liegt nicht als lokale Datei vor (%1).").arg(uri);
        return {};
    }
    QString path;
    if (!IsPlainAbsolutePath(url, path)) {
        error = QStringLiteral("Der Pfad des Bildschirmfotos (%1) ist kein eindeutiger absoluter "
                               "Pfad; die Datei wurde nicht gelesen.")
                    .arg(uri);
        return {};
    }
    const QByteArray localPath = QFile::encodeName(path);
    const QString notRegular =
        QStringLiteral("Das Bildschirmfoto %1 ist keine gewöhnliche Datei und wurde nicht gelesen.")
            .arg(path);
    struct stat st {};
    // Looked at before the open, so that no device is ever opened; the open's
    // own descriptor decides below.
    if (lstat(localPath.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        error = notRegular;
        return {};
    }
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is
    // then refused as not a regular file. O_NOFOLLOW: a link is never followed
    // to a file that is not the portal's.
    const int fd = open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT) {
            error = QStringLiteral("Das Bildschirmfoto %1 ist nicht vorhanden.").arg(path);
        } else if (why == ELOOP) {
            error = QStringLiteral("Das Bildschirmfoto %1 ist eine symbolische Verknüpfung und "
                                   "wurde nicht gelesen.")
                        .arg(path);
        } else if (lstat(localPath.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = notRegular;
        } else {
            // Our own file that we may not read (its mode) is still ours to remove:
            // left behind, it would fill the folder with one file per Start.
            if (lstat(localPath.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == geteuid())
                RemoveIfSame(localPath, st);
            error = UnreadableText(path);
        }
        return {};
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = notRegular;
        return {};
    }
    if (st.st_uid != geteuid()) {
        close(fd);
        error = QStringLiteral("Das Bildschirmfoto %1 gehört einem anderen Benutzer und wurde "
                               "weder gelesen noch gelöscht.")
                    .arg(path);
        return {};
    }
    // A compressed picture is never larger than its pixels; a file beyond the
    // limit is not the desktop's picture.
    QByteArray ownBytes;
    QByteArray& bytes = buffers ? buffers->File : ownBytes;
    const bool tooLarge = st.st_size > byteLimit;
    const bool read = !tooLarge && ReadAll(fd, st.st_size, bytes);
    close(fd);
    // A regular file of the user's own: the portal's, removed whatever it holds.
    RemoveIfSame(localPath, st);
    if (tooLarge) {
        error = TooLargeText(path);
        return {};
    }
    if (!read) {
        error = UnreadableText(path);
        return {};
    }
    return DecodePortalPicture(bytes, byteLimit, path, error, buffers);
}

} // namespace markora
