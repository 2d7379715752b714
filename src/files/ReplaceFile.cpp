#include "files/ReplaceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The rename is only durable once the directory entry is on disk too. Best effort: a failure
// here does not undo a replacement that has already happened.
void SyncDirectory(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Why a new file could not be made in dir. A folder that refuses new files is named as the
// problem: the file itself may well be writable, but it is replaced, never written in place.
Failure CreateFailure(const QString& dir, int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return Failure(u"the folder \"%1\" is not writable (%2); the file is saved by replacing it with a "
                       u"new one made in that folder, so the folder must be writable, not only the file"_s
                           .arg(dir, qt_error_string(error)));
    return Failure(u"cannot make a new file in the folder \"%1\" (%2)"_s.arg(dir, qt_error_string(error)));
}

} // namespace

QString ReplacedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

Result<> ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QString target = ReplacedFile(path);
    const QString dir = QFileInfo(target).absolutePath();
    struct stat old {};
    const bool hasOld = ::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode);

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = QFile::encodeName(u"%1/.%2.%3"_s.arg(dir, QFileInfo(target).fileName(),
                                                    QString::number(QRandomGenerator::global()->generate(), 36)));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return CreateFailure(dir, errno);
    }
    const auto fail = [&](int error) -> Result<> {
        ::close(fd);
        ::unlink(temp.constData());
        return Failure(qt_error_string(error));
    };

    if (hasOld) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
        struct stat made {};
        // Not allowed to an ordinary user for another's file; the file then becomes theirs, as
        // any new file would.
        if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)
            && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // The file stays the user's own.
        }
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(errno != 0 ? errno : ENOSPC);
        written += n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return Failure(qt_error_string(error));
    }
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return Failure(qt_error_string(error));
    }
    SyncDirectory(dir);
    return {};
}

} // namespace tw
