#include "settings/SettingsFile.h"

#include "settings/ProfileFormat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tw {

using namespace Qt::StringLiterals;

namespace {

// What tells us the file on disk changed since we parsed it: one stat() per read. A replacement
// by rename (ours or another program's) changes the inode; an edit in place changes the size or
// the times. An edit in place of the same size within one tick of the file system's clock goes
// unseen until the next change: the price of not reading the file on every read.
struct FileStamp {
    bool exists = false;
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        if (exists != o.exists)
            return false;
        return !exists
            || (device == o.device && inode == o.inode && size == o.size
                && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
                && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec);
    }
};

FileStamp StampOf(const QString& path)
{
    FileStamp stamp;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.mode = info.st_mode;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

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

QString TooLarge()
{
    return u"it is larger than %1 MiB"_s.arg(SettingsFile::MaxFileSize / (1024 * 1024));
}

// Reads the whole of a regular file of at most MaxFileSize bytes. stamp is what stat() said of
// the path; the descriptor is checked again, as the path may have been replaced in between.
// Opening never blocks (a FIFO put there would otherwise wait for a writer forever), and
// nothing is opened that stat() already showed not to be a regular file: opening a device can
// do things of its own.
bool ReadRegularFile(const QString& path, const FileStamp& stamp, QByteArray& bytes, QString& why)
{
    if (!S_ISREG(stamp.mode)) {
        why = u"it is %1, not a regular file"_s.arg(KindOfFile(stamp.mode));
        return false;
    }
    if (stamp.size > SettingsFile::MaxFileSize) {
        why = TooLarge();
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = qt_error_string(errno);
        return false;
    }
    const auto done = [fd](bool ok) {
        ::close(fd);
        return ok;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = qt_error_string(errno);
        return done(false);
    }
    if (!S_ISREG(info.st_mode)) {
        why = u"it is %1, not a regular file"_s.arg(KindOfFile(info.st_mode));
        return done(false);
    }
    // One byte more than allowed shows a file that grew past the limit while it was read.
    bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(info.st_size, 0) + 1,
                                            SettingsFile::MaxFileSize + 1)));
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > SettingsFile::MaxFileSize) {
                why = TooLarge();
                return done(false);
            }
            bytes.resize(std::min<qsizetype>(got * 2, SettingsFile::MaxFileSize + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = qt_error_string(errno);
            return done(false);
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return done(true);
}

// The file a write replaces: the target of a symlink (the link stays a link), else the path.
QString ReplacedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// An advisory lock held on the settings file's folder by every process that writes the file,
// for as long as it re-reads, changes and replaces it. The folder, not a lock file beside the
// settings file: the folder is there whenever the file is, and a lock file would be one more
// file left in the user's folder (and one more place a read-only folder makes writes fail).
// flock() locks belong to the open descriptor, so two windows in one process exclude each other
// as two processes do; the lock goes when the descriptor is closed, also when a process dies.
class FolderLock {
public:
    enum class Result {
        Held,
        NoFolder,    // nothing to lock yet: the folder (and so the file) does not exist
        Unsupported, // the file system does not lock: the write goes on without it
        Busy,        // another process held it for longer than the wait
    };

    FolderLock() = default;
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Result Acquire(const QString& folder, int waitMs)
    {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? Result::NoFolder : Result::Unsupported;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return Result::Held;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return Result::Unsupported;
            if (waited.elapsed() >= waitMs)
                return Result::Busy;
            ::usleep(5000);
        }
    }

private:
    int m_fd = -1;
};

// Why a new file could not be made in dir. A folder that refuses new files is named as the
// problem: the file itself may well be writable, but it is replaced, never written in place.
QString CreateFailure(const QString& dir, int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return u"the folder \"%1\" is not writable (%2); the file is saved by replacing it with a "
               u"new one made in that folder, so the folder must be writable, not only the file"_s
            .arg(dir, qt_error_string(error));
    return u"cannot make a new file in the folder \"%1\" (%2)"_s.arg(dir, qt_error_string(error));
}

// Writes bytes to a new file beside target and renames it over target, so target is whole at
// every moment. The new file takes the old one's mode, owner and group where this process may
// give them (a save by root keeps a user's file the user's). Returns the reason of a failure.
std::optional<QString> ReplaceFile(const QString& target, const QByteArray& bytes)
{
    const QString dir = QFileInfo(target).absolutePath();
    struct stat old {};
    const bool hasOld = ::stat(QFile::encodeName(target).constData(), &old) == 0
        && S_ISREG(old.st_mode);

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = QFile::encodeName(u"%1/.%2.%3"_s.arg(dir, QFileInfo(target).fileName(),
                                      QString::number(QRandomGenerator::global()->generate(), 36)));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return CreateFailure(dir, errno);
    }
    const auto fail = [&](int error) -> std::optional<QString> {
        ::close(fd);
        ::unlink(temp.constData());
        return qt_error_string(error);
    };

    if (hasOld) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
        struct stat made {};
        // Not allowed to an ordinary user for another's file; the file then becomes theirs, as
        // any new file would.
        if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
            (void)::fchown(fd, old.st_uid, old.st_gid);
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
        return qt_error_string(error);
    }
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return qt_error_string(error);
    }
    SyncDirectory(dir);
    return std::nullopt;
}

QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Cuts after MaxValueLength UTF-16 units, one earlier rather than between the two halves of a
// surrogate pair.
QString CutToMaxLength(const QString& value)
{
    qsizetype length = SettingsFile::MaxValueLength;
    if (value.size() <= length)
        return value;
    if (value.at(length - 1).isHighSurrogate() && value.at(length).isLowSurrogate())
        --length;
    return value.left(length);
}

} // namespace

struct SettingsFile::Cache {
    ProfileDocument doc;
    FileStamp stamp;
    bool known = false;        // doc and stamp reflect a look at the disk
    QString readError;         // the file exists but could not be read: writes are refused
    std::optional<ProfileDocument> beforeBatch;
    bool batchRefused = false; // a change inside the batch was refused: nothing is written
};

SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
    , m_cache(std::make_unique<Cache>())
{
}

SettingsFile::~SettingsFile() = default;

void SettingsFile::Refresh()
{
    // Inside a batch the cache is ahead of the disk and is the truth.
    if (m_batchDepth > 0)
        return;
    const FileStamp now = StampOf(m_path);
    if (m_cache->known && now == m_cache->stamp)
        return;
    m_cache->known = true;
    m_cache->stamp = now;
    m_cache->readError.clear();
    m_cache->doc = ProfileDocument();
    if (!now.exists)
        return;
    QByteArray bytes;
    if (!ReadRegularFile(m_path, now, bytes, m_cache->readError)) {
        // Said once per change of the file, not on every read.
        const char* until = !S_ISREG(now.mode)          ? "until it is a regular file again"
            : now.size > SettingsFile::MaxFileSize ? "until it is made smaller"
                                                    : "until it can be read";
        std::fprintf(stderr, "tonewell: settings file \"%s\" is not read: %s; nothing is saved to it %s\n",
                     qPrintable(m_path), qPrintable(m_cache->readError), until);
        return;
    }
    m_cache->doc = ProfileDocument::Parse(bytes);
}

QString SettingsFile::ReadError()
{
    Refresh();
    if (m_cache->readError.isEmpty())
        return {};
    return OneLine(u"the settings file \"%1\" cannot be read: %2"_s.arg(m_path, m_cache->readError));
}

QString SettingsFile::ReadSetting(const QString& section, const QString& key,
                                  const QString& defaultValue)
{
    Refresh();
    const std::optional<QString> value = m_cache->doc.Value(section, key);
    if (!value || value->isEmpty())
        return defaultValue;
    return CutToMaxLength(*value);
}

bool SettingsFile::WriteSetting(const QString& section, const QString& key, const QString& value)
{
    if (!ProfileDocument::IsStorableSection(section) || !ProfileDocument::IsStorableKey(key)) {
        m_lastError = OneLine(u"Cannot store key \"%1\" of section \"%2\" in settings file \"%3\": "
                              u"the name cannot be held in the file"_s.arg(key, section, m_path));
        if (m_batchDepth > 0)
            m_cache->batchRefused = true;
        return false;
    }
    return Change([&](ProfileDocument& doc) { return doc.SetValue(section, key, value); });
}

bool SettingsFile::DeleteSettingsSection(const QString& section)
{
    return Change([&](ProfileDocument& doc) { return doc.RemoveSection(section); });
}

bool SettingsFile::Change(const std::function<bool(ProfileDocument&)>& change)
{
    if (m_batchDepth > 0) {
        if (change(m_cache->doc))
            m_batchDirty = true;
        return true;
    }
    // One change alone is a batch of one: under the lock, on what is on disk now. Nothing to
    // store (a missing section, the same value again) leaves the file untouched.
    return Update([&] {
        if (change(m_cache->doc))
            m_batchDirty = true;
    });
}

bool SettingsFile::Update(const std::function<void()>& changes)
{
    if (m_batchDepth > 0) {
        // Nested: folds into the outermost batch, which writes (or not) for all.
        changes();
        return !m_cache->batchRefused;
    }
    m_lastError.clear();
    FolderLock lock;
    const QString folder = QFileInfo(ReplacedFile(m_path)).absolutePath();
    if (lock.Acquire(folder, m_lockWaitMs) == FolderLock::Result::Busy)
        return Fail(u"another process has been saving it for more than %1 ms (it holds the lock "
                    u"on the folder \"%2\"); try again"_s.arg(m_lockWaitMs).arg(folder));

    // Read again whatever the stamp says: an edit in place within one tick of the clock would
    // otherwise be written over.
    m_cache->known = false;
    Refresh();
    m_cache->beforeBatch = m_cache->doc;
    m_cache->batchRefused = false;
    m_batchDirty = false;
    ++m_batchDepth;
    try {
        changes();
    } catch (...) {
        --m_batchDepth;
        m_cache->doc = std::move(*m_cache->beforeBatch);
        m_cache->beforeBatch.reset();
        throw;
    }
    --m_batchDepth;

    bool ok = true;
    if (m_cache->batchRefused)
        ok = false; // m_lastError says which change was refused
    else if (m_batchDirty)
        ok = Commit();
    if (!ok)
        m_cache->doc = std::move(*m_cache->beforeBatch);
    m_cache->beforeBatch.reset();
    m_batchDirty = false;
    return ok;
}

bool SettingsFile::Fail(const QString& reason)
{
    m_lastError = OneLine(u"Cannot save settings file \"%1\": %2"_s.arg(m_path, reason));
    return false;
}

bool SettingsFile::Commit()
{
    if (!m_cache->readError.isEmpty())
        return Fail(u"the existing file cannot be read (%1)"_s.arg(m_cache->readError));

    const QString target = ReplacedFile(m_path);
    const QString dir = QFileInfo(target).absolutePath();
    // A folder made here was not there to be locked; only the very first save of a file can
    // race another process's first save that way.
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        return Fail(u"cannot create the directory \"%1\""_s.arg(dir));

    // The reader refuses a larger file, and every list in it would then read empty.
    const QByteArray bytes = m_cache->doc.Serialise();
    if (bytes.size() > MaxFileSize)
        return Fail(u"it would be %1 MiB, more than the %2 MiB the program reads; the file was "
                    u"left as it was"_s
                        .arg(QString::number(double(bytes.size()) / (1024 * 1024), 'f', 1))
                        .arg(MaxFileSize / (1024 * 1024)));
    if (const std::optional<QString> failure = ReplaceFile(target, bytes))
        return Fail(*failure);

    m_cache->stamp = StampOf(m_path);
    m_cache->known = true;
    m_lastError.clear();
    return true;
}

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

QString LocateSettingsFile(const QString& programDir)
{
    // The lists are the user's data and live with the user's settings, never in a build folder
    // or a system directory. A file that already stands beside the program is used where it is:
    // portable use, and files users keep there already.
    const QString name = u"tonewell.ini"_s;
    const QFileInfo beside(QDir(programDir).filePath(name));
    if (beside.exists() || beside.isSymLink())
        return beside.absoluteFilePath();

    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + u"/.config"_s;
    return QDir(configHome).filePath(u"tonewell/"_s + name);
}

QString LocateStateDir()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
        stateHome = QDir::homePath() + u"/.local/state"_s;
    return QDir(stateHome).filePath(u"tonewell"_s);
}

} // namespace tw
