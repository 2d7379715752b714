/*
 * Turns a file's mode or a failed stat() into the words a message needs, and decides whether a new
 * file may take a name. RegularFileOrNewName stats the path first; only when that fails does it
 * pass errno to WhyNothingThere, whose empty answer means the name is free.
 */
#include "files/FileKind.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace tw {

QString KindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"a folder"_s;
    if (S_ISCHR(mode))
        return u"a character device"_s;
    if (S_ISBLK(mode))
        return u"a block device"_s;
    if (S_ISFIFO(mode))
        return u"a FIFO (named pipe)"_s;
    if (S_ISSOCK(mode))
        return u"a socket"_s;
    return u"not a regular file"_s;
}

QString NotRegularText(mode_t mode)
{
    return u"it is %1, not a regular file"_s.arg(KindOfFile(mode));
}

Result<> RegularFileOrNewName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        if (S_ISREG(info.st_mode))
            return {};
        return Failure(NotRegularText(info.st_mode));
    }
    if (std::optional<Failure> why = WhyNothingThere(path, errno))
        return *why;
    return {};
}

std::optional<Failure> WhyNothingThere(const QString& path, int error)
{
    if (error != ENOENT)
        return Failure(qt_error_string(error));
    // lstat() does not follow the link, so success here after stat()'s ENOENT means the link
    // exists but its target does not.
    struct stat link {};
    if (::lstat(QFile::encodeName(path).constData(), &link) == 0)
        return Failure(u"it is a link to %1, which does not exist"_s.arg(QFileInfo(path).symLinkTarget()));
    return std::nullopt;
}

} // namespace tw
