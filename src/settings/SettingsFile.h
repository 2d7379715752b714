#pragma once
// The settings file "tonewell.ini": the window's geometry and one edit list per disc, in the
// Windows profile format. The file is parsed once per change on disk and cached; every write
// replaces the whole file atomically (a new file, then a rename), so a crash or a full disk
// never leaves a half-written file and the other sections stay as they were.
//
// Several processes may share the file (two windows, a hand edit). Every write holds an advisory
// lock on the file's folder while it re-reads the file, applies its changes to what is on disk
// now and replaces the file, so a write changes only what it means to change. The lock is waited
// for a bounded time, then the write fails with a message that says so.
//
// A list of many keys is read under Reading, which looks at the file once for all of them
// instead of once per key.
//
// Only a regular file (or a symlink to one) of at most MaxFileSize bytes is read; anything else
// is refused with a message on standard error and writes are refused, so a device, a FIFO or a
// runaway file can neither hang nor exhaust the program. No write makes a file larger than
// MaxFileSize: such a write is refused and the file stays as it was.
//
// A write that fails says why in one line naming the file ("Cannot save settings file ...").

#include "settings/SettingsKeys.h"
#include "types/Result.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace tw {

class ProfileDocument;

class SettingsFile {
public:
    // A value read back is at most this many characters long.
    static constexpr int MaxValueLength = 254;
    // A larger file is not read (some thousand discs' lists are well below it).
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    // How long a write waits for another process's write to finish.
    static constexpr int DefaultLockWaitMs = 5000;

    explicit SettingsFile(QString path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& Path() const { return m_path; }

    // value as a read gives it back: cut after MaxValueLength UTF-16 units, one earlier rather
    // than between the two halves of a surrogate pair.
    static QString CutAsRead(const QString& value);

    // The value under key in section, cut to MaxValueLength characters; the default when the
    // file, the section or the key is missing or the stored value is empty.
    QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);
    QString ReadSetting(const SettingKey& key, const QString& defaultValue) { return ReadSetting(key.SectionName(), key.KeyName(), defaultValue); }

    // Stores value under key in section, creating the file, section and key as needed. Fails
    // when the name cannot be held in the file or the file could not be replaced. Inside Update
    // it only changes the cache; a refused name then makes the whole Update fail.
    Result<> WriteSetting(const QString& section, const QString& key, const QString& value);
    Result<> WriteSetting(const SettingKey& key, const QString& value) { return WriteSetting(key.SectionName(), key.KeyName(), value); }

    // The values of keyOf(0), keyOf(1), ... in section as ReadSetting reads them (cut, as UTF-8;
    // an empty value is handed on as empty), to take, until a key is missing or take says
    // stop. A run stored in that order is read without a look-up per key.
    void ReadRun(const QString& section, const std::function<QString(int)>& keyOf,
                 const std::function<bool(QByteArrayView utf8)>& take);

    // The file's bytes as last parsed, shared (values ReadRun hands on usually lie in them).
    QByteArray HeldBytes();

    // Replaces section with count keys keyOf(i) holding the UTF-8 values valueOf(i) (distinct
    // keys), at the end of the file, as DeleteSettingsSection and a WriteSetting per key would.
    Result<> ReplaceSection(const QString& section, int count, const std::function<QString(int)>& keyOf,
                            const std::function<QByteArrayView(int)>& valueOf);

    // Removes the section and all its keys; a missing section leaves the file untouched.
    Result<> DeleteSettingsSection(const QString& section);

    // Runs changes (calls of WriteSetting, DeleteSettingsSection and ReadSetting) against the
    // cache only and then replaces the file once. The changes run under the lock on a fresh
    // reading of the file, so what they read is what is on disk now and no other process writes
    // until the file is replaced. On failure the file and the cache stay as they were before;
    // when the lock cannot be had, changes do not run at all.
    Result<> Update(const std::function<void()>& changes);

    // Runs reads (calls of ReadSetting) against one look at the file: the file is checked for a
    // change once, before they run, not once per read. Inside Update it changes nothing.
    void Reading(const std::function<void()>& reads);

    void SetLockWait(int ms) { m_lockWaitMs = ms; }

    // How often this object has gone to the disk: stat() of the file, reads of its bytes, the
    // parses of them into the cache and replacements of the file. What lets a test tell one
    // look per list from one per entry, and one replacement per close from two.
    struct DiskWork {
        int looks = 0;
        int reads = 0;
        int parses = 0;
        int replaces = 0;
    };
    const DiskWork& Work() const { return m_work; }
    // The whole file as it reads now (empty when it cannot be read), for a reader that goes
    // through every section at once; later changes of the file do not reach it.
    ProfileDocument Document();

    // Whether the file on disk is read; fails, naming the file, when it exists and cannot be read
    // (every list then reads empty and every write is refused). A missing file is readable.
    Result<> Readable();

private:
    struct Cache;
    struct FileStamp;
    FileStamp Stamp();
    // Brings the cache up to the file on disk; checks the stamp only, unless force, when the
    // bytes are read again and compared.
    void Refresh(bool force = false);
    Result<> Commit();
    Failure SaveFailure(const QString& reason) const;
    // Applies one change (true when it changed the document) and, outside a batch, writes it.
    Result<> Change(const std::function<bool(ProfileDocument&)>& change);

    QString m_path;
    std::unique_ptr<Cache> m_cache;
    DiskWork m_work;
    int m_batchDepth = 0;
    int m_readDepth = 0;
    bool m_batchDirty = false;
    int m_lockWaitMs = DefaultLockWaitMs;
};

// Where the settings file lives: $XDG_CONFIG_HOME/tonewell/tonewell.ini (~/.config when the
// variable is unset or relative), or "tonewell.ini" in programDir where one already stands there.
QString LocateSettingsFile(const QString& programDir);

// Where state that is not a setting is kept: $XDG_STATE_HOME/tonewell (~/.local/state when the
// variable is unset or relative). Edit lists that could not be saved wait there.
QString LocateStateDir();

} // namespace tw
