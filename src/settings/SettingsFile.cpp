#include "settings/SettingsFile.h"

#include "files/FolderLock.h"
#include "files/ReadFile.h"
#include "files/ReplaceFile.h"
#include "settings/ProfileFormat.h"

#include <cstdio>
#include <sys/stat.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tw {

using namespace Qt::StringLiterals;

namespace {

QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}


// What the bytes parsed were: a read that finds the same bytes again keeps the parse.
struct Digest {
    qsizetype size = -1; // -1: nothing parsed from bytes
    size_t hash = 0;
    bool operator==(const Digest&) const = default;
};

Digest DigestOf(const QByteArray& bytes)
{
    return {bytes.size(), qHash(QByteArrayView(bytes), 0)};
}

} // namespace

// What tells us the file on disk changed since we parsed it: one stat() per look. A replacement
// by rename (ours or another program's) changes the inode; an edit in place changes the size or
// the times. An edit in place of the same size within one tick of the file system's clock goes
// unseen until the next change: the price of not reading the file on every read. A write reads
// the bytes again whatever the stamp says.
struct SettingsFile::FileStamp {
    bool exists = false;
    struct stat info {}; // what stat() said, when exists

    bool operator==(const FileStamp& o) const
    {
        if (exists != o.exists)
            return false;
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return !exists
            || (info.st_dev == o.info.st_dev && info.st_ino == o.info.st_ino && info.st_size == o.info.st_size
                && same(info.st_mtim, o.info.st_mtim) && same(info.st_ctim, o.info.st_ctim));
    }
};

SettingsFile::FileStamp SettingsFile::Stamp()
{
    ++m_work.looks;
    FileStamp stamp;
    stamp.exists = ::stat(QFile::encodeName(m_path).constData(), &stamp.info) == 0;
    return stamp;
}

struct SettingsFile::Cache {
    ProfileDocument doc;
    FileStamp stamp;
    Digest parsed;             // the bytes doc was parsed from
    bool known = false;        // doc and stamp reflect a look at the disk
    QString readError;         // the file exists but could not be read: writes are refused
    std::optional<ProfileDocument> beforeBatch;
    std::optional<Failure> batchRefusal; // a change inside the batch was refused: nothing is written
};

SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
    , m_cache(std::make_unique<Cache>())
{
}

SettingsFile::~SettingsFile() = default;

void SettingsFile::Refresh(bool force)
{
    // Inside a batch the cache is ahead of the disk and is the truth; inside Reading it was
    // brought up to the disk as the reads began.
    if (m_batchDepth > 0 || m_readDepth > 0)
        return;
    const FileStamp now = Stamp();
    if (!force && m_cache->known && now == m_cache->stamp)
        return;
    const bool wasReadable = m_cache->known && m_cache->readError.isEmpty();
    m_cache->known = true;
    m_cache->stamp = now;
    if (!now.exists) {
        m_cache->readError.clear();
        m_cache->doc = ProfileDocument();
        m_cache->parsed = {};
        return;
    }
    ++m_work.reads;
    Result<QByteArray> bytes = ReadRegularFile(m_path, now.info, MaxFileSize);
    if (!bytes) {
        m_cache->readError = bytes.Why();
        m_cache->doc = ProfileDocument();
        m_cache->parsed = {};
        // Said once per change of the file, not on every read.
        const char* until = !S_ISREG(now.info.st_mode) ? "until it is a regular file again"
            : now.info.st_size > MaxFileSize           ? "until it is made smaller"
                                                       : "until it can be read";
        std::fprintf(stderr, "tonewell: settings file \"%s\" is not read: %s; nothing is saved to it %s\n",
                     qPrintable(m_path), qPrintable(m_cache->readError), until);
        return;
    }
    // The same bytes again (a touch, our own replacement, a write's fresh look): the parse stands.
    const Digest digest = DigestOf(*bytes);
    if (wasReadable && digest == m_cache->parsed)
        return;
    m_cache->readError.clear();
    ++m_work.parses;
    m_cache->doc = ProfileDocument::Parse(*bytes);
    m_cache->parsed = digest;
}

void SettingsFile::Reading(const std::function<void()>& reads)
{
    Refresh();
    ++m_readDepth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_readDepth};
    reads();
}

Result<> SettingsFile::Readable()
{
    Refresh();
    if (m_cache->readError.isEmpty())
        return {};
    return Failure(OneLine(u"the settings file \"%1\" cannot be read: %2"_s.arg(m_path, m_cache->readError)));
}

ProfileDocument SettingsFile::Document()
{
    Refresh();
    return m_cache->doc;
}

QString SettingsFile::ReadSetting(const QString& section, const QString& key,
                                  const QString& defaultValue)
{
    Refresh();
    const std::optional<QString> value = m_cache->doc.Value(section, key);
    if (!value || value->isEmpty())
        return defaultValue;
    return SettingsFile::CutAsRead(*value);
}

Result<> SettingsFile::WriteSetting(const QString& section, const QString& key, const QString& value)
{
    if (!profile::IsStorableSection(section) || !profile::IsStorableKey(key)) {
        Failure refused(OneLine(u"Cannot store key \"%1\" of section \"%2\" in settings file \"%3\": "
                                u"the name cannot be held in the file"_s.arg(key, section, m_path)));
        if (m_batchDepth > 0)
            m_cache->batchRefusal = refused;
        return refused;
    }
    return Change([&](ProfileDocument& doc) { return doc.SetValue(section, key, value); });
}

void SettingsFile::ReadRun(const QString& section, const std::function<QString(int)>& keyOf,
                           const std::function<bool(QByteArrayView utf8)>& take)
{
    Refresh();
    QByteArray cut;
    m_cache->doc.ReadRun(section, keyOf, [&](QByteArrayView utf8) {
        // No more UTF-16 units than bytes: only a long value can need the cut.
        if (utf8.size() <= MaxValueLength)
            return take(utf8);
        cut = SettingsFile::CutAsRead(QString::fromUtf8(utf8)).toUtf8();
        return take(cut);
    });
}

QByteArray SettingsFile::HeldBytes()
{
    Refresh();
    return m_cache->doc.Bytes();
}

QString SettingsFile::CutAsRead(const QString& value)
{
    qsizetype length = MaxValueLength;
    if (value.size() <= length)
        return value;
    if (value.at(length - 1).isHighSurrogate() && value.at(length).isLowSurrogate())
        --length;
    return value.left(length);
}

Result<> SettingsFile::ReplaceSection(const QString& section, int count, const std::function<QString(int)>& keyOf,
                                      const std::function<QByteArrayView(int)>& valueOf)
{
    if (count > 0 && !profile::IsStorableSection(section)) {
        Failure refused(OneLine(u"Cannot store section \"%1\" in settings file \"%2\": the name cannot "
                                u"be held in the file"_s.arg(section, m_path)));
        if (m_batchDepth > 0)
            m_cache->batchRefusal = refused;
        return refused;
    }
    return Change([&](ProfileDocument& doc) {
        const bool removed = doc.RemoveSection(section);
        const bool added = doc.AppendSection(section, count, keyOf, valueOf) && count > 0;
        return removed || added;
    });
}

Result<> SettingsFile::DeleteSettingsSection(const QString& section)
{
    return Change([&](ProfileDocument& doc) { return doc.RemoveSection(section); });
}

Result<> SettingsFile::Change(const std::function<bool(ProfileDocument&)>& change)
{
    if (m_batchDepth > 0) {
        if (change(m_cache->doc))
            m_batchDirty = true;
        return {};
    }
    // One change alone is a batch of one: under the lock, on what is on disk now. Nothing to
    // store (a missing section, the same value again) leaves the file untouched.
    return Update([&] {
        if (change(m_cache->doc))
            m_batchDirty = true;
    });
}

Result<> SettingsFile::Update(const std::function<void()>& changes)
{
    if (m_batchDepth > 0) {
        // Nested: folds into the outermost batch, which writes (or not) for all.
        changes();
        if (m_cache->batchRefusal)
            return *m_cache->batchRefusal;
        return {};
    }
    FolderLock lock;
    const QString folder = QFileInfo(ReplacedFile(m_path)).absolutePath();
    if (Result<> locked = lock.Acquire(folder, m_lockWaitMs); !locked)
        return SaveFailure(locked.Why());

    // Read again whatever the stamp says: an edit in place within one tick of the clock would
    // otherwise be written over. Bytes the same as those parsed are not parsed again.
    Refresh(true);
    m_cache->beforeBatch = m_cache->doc;
    m_cache->batchRefusal.reset();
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

    Result<> outcome;
    if (m_cache->batchRefusal)
        outcome = *m_cache->batchRefusal; // which change was refused
    else if (m_batchDirty)
        outcome = Commit();
    if (!outcome)
        m_cache->doc = std::move(*m_cache->beforeBatch);
    m_cache->beforeBatch.reset();
    m_cache->batchRefusal.reset();
    m_batchDirty = false;
    return outcome;
}

Failure SettingsFile::SaveFailure(const QString& reason) const
{
    return Failure(OneLine(u"Cannot save settings file \"%1\": %2"_s.arg(m_path, reason)));
}

Result<> SettingsFile::Commit()
{
    if (!m_cache->readError.isEmpty())
        return SaveFailure(u"the existing file cannot be read (%1)"_s.arg(m_cache->readError));

    const QString dir = QFileInfo(ReplacedFile(m_path)).absolutePath();
    // A folder made here was not there to be locked; only the very first save of a file can
    // race another process's first save that way.
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        return SaveFailure(u"cannot create the directory \"%1\""_s.arg(dir));

    // The reader refuses a larger file, and every list in it would then read empty.
    const QByteArray bytes = m_cache->doc.Serialise();
    if (bytes.size() > MaxFileSize)
        return SaveFailure(u"it would be %1 MiB, more than the %2 MiB the program reads; the file was "
                           u"left as it was"_s
                               .arg(QString::number(double(bytes.size()) / (1024 * 1024), 'f', 1))
                               .arg(MaxFileSize / (1024 * 1024)));
    ++m_work.replaces;
    if (Result<> replaced = ReplaceFile(m_path, bytes); !replaced)
        return SaveFailure(replaced.Why());

    m_cache->stamp = Stamp();
    m_cache->parsed = DigestOf(bytes);
    m_cache->known = true;
    // Lines set since the parse are held beside the parsed bytes; once they are many, the
    // bytes just written are parsed again so that the document holds each line once.
    if (m_cache->doc.AddedBytes() > 64 * 1024)
        m_cache->doc = ProfileDocument::Parse(bytes);
    return {};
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
