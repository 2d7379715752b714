#include "settings/SettingsFile.h"

#include "settings/ProfileFormat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tw {

using namespace Qt::StringLiterals;

namespace {

// What tells us the file on disk changed since we parsed it: one stat() per read. A replacement
// by rename (ours or another program's) changes the inode; an edit in place changes the size or
// the times. An edit in place of the same size within one tick of the file system's clock goes
// unseen until the next change: the price of not reading the file on every read.
struct FileStamp {
    bool exists = false;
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
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_cache->readError = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_cache->readError = file.errorString();
        return;
    }
    m_cache->doc = ProfileDocument::Parse(bytes);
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
    Refresh();
    ProfileDocument before = m_cache->doc;
    if (!change(m_cache->doc)) {
        // Nothing to store (a missing section, the same value again): the file is not touched.
        m_lastError.clear();
        return true;
    }
    if (!Commit()) {
        m_cache->doc = std::move(before);
        return false;
    }
    return true;
}

bool SettingsFile::Update(const std::function<void()>& changes)
{
    if (m_batchDepth > 0) {
        // Nested: folds into the outermost batch, which writes (or not) for all.
        changes();
        return !m_cache->batchRefused;
    }
    Refresh();
    m_cache->beforeBatch = m_cache->doc;
    m_cache->batchRefused = false;
    m_batchDirty = false;
    m_lastError.clear();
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

bool SettingsFile::Commit()
{
    const auto fail = [this](const QString& reason) {
        m_lastError = OneLine(u"Cannot save settings file \"%1\": %2"_s.arg(m_path, reason));
        return false;
    };
    if (!m_cache->readError.isEmpty())
        return fail(u"the existing file cannot be read (%1)"_s.arg(m_cache->readError));

    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        return fail(u"cannot create the directory \"%1\""_s.arg(dir));

    // QSaveFile writes a temporary file beside the target, syncs it and renames it over the
    // target, so the old file stays whole until the new one is complete.
    const QByteArray bytes = m_cache->doc.Serialise();
    QSaveFile file(m_path);
    // Unbuffered, so a full disk shows in write() with the system's own reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        // A short write (full disk, file size limit) may leave the device without an error of
        // its own; the system's reason is then in errno.
        const int systemError = errno;
        QString reason;
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
        else if (systemError != 0)
            reason = qt_error_string(systemError);
        else
            reason = u"the new content could not be written completely"_s;
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    SyncDirectory(dir);

    m_cache->stamp = StampOf(m_path);
    m_cache->known = true;
    m_lastError.clear();
    return true;
}

QString LocateSettingsFile(const QString& programDir)
{
    const QString name = u"tonewell.ini"_s;
    const QDir dir(programDir);
    const QFileInfo beside(dir.filePath(name));
    const QFileInfo dirInfo(dir.absolutePath());
    if (beside.exists() || (dirInfo.isDir() && dirInfo.isWritable()))
        return beside.absoluteFilePath();

    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + u"/.config"_s;
    return QDir(configHome).filePath(u"tonewell/"_s + name);
}

} // namespace tw
