/*
 * Reads a whole regular file into memory under a size limit. The overload without a stat result
 * makes one, or explains why it cannot, and hands it to the other. That one checks kind and size
 * before opening, checks the kind again on the open descriptor, then reads until end of file,
 * because the size stat() gave may no longer hold.
 */
#include "files/ReadFile.h"

#include "files/FileKind.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tw {

QString LargerThanText(qint64 maxBytes)
{
    return u"it is larger than %1 MiB"_s.arg(maxBytes / (1024 * 1024));
}

Result<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::stat(name.constData(), &seen) == 0)
        return ReadRegularFile(path, seen, maxBytes);
    if (std::optional<Failure> why = WhyNothingThere(path, errno))
        return *why;
    return Failure(u"there is no such file"_s);
}

Result<QByteArray> ReadRegularFile(const QString& path, const struct stat& seen, qint64 maxBytes)
{
    if (!S_ISREG(seen.st_mode))
        return Failure(NotRegularText(seen.st_mode));
    if (seen.st_size > maxBytes)
        return Failure(LargerThanText(maxBytes));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failure(qt_error_string(errno));
    // Each exit after the open goes through here to close fd; a Failure is built from errno before
    // close() can change it.
    const auto done = [fd](Result<QByteArray> outcome) {
        ::close(fd);
        return outcome;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return done(Failure(qt_error_string(errno)));
    if (!S_ISREG(info.st_mode))
        return done(Failure(NotRegularText(info.st_mode)));
    // One byte more than allowed shows a file that grew past the limit while it was read.
    QByteArray bytes;
    // A 100-byte file gets 101 bytes, so the read that finds the end has room and the buffer need
    // not grow.
    bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(info.st_size, 0) + 1, maxBytes + 1)));
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                return done(Failure(LargerThanText(maxBytes)));
            // Doubling stops at maxBytes + 1, so a buffer filled to that size proves the file too
            // large.
            bytes.resize(qsizetype(std::min<qint64>(qint64(got) * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done(Failure(qt_error_string(errno)));
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return done(std::move(bytes));
}

} // namespace tw
