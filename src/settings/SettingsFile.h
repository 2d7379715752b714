#pragma once
// The settings file "tonewell.ini": the window's geometry and one edit list per disc, in the
// Windows profile format. The file is parsed once per change on disk and cached; every write
// replaces the whole file atomically (a new file, then a rename), so a crash or a full disk
// never leaves a half-written file and the other sections stay as they were.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace tw {

class ProfileDocument;

class SettingsFile {
public:
    // A value read back is at most this many characters long.
    static constexpr int MaxValueLength = 254;

    explicit SettingsFile(QString path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& Path() const { return m_path; }

    // The value under key in section, cut to MaxValueLength characters; the default when the
    // file, the section or the key is missing or the stored value is empty.
    QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);

    // Stores value under key in section, creating the file, section and key as needed.
    // Returns false (and LastError says why) when the file could not be replaced.
    bool WriteSetting(const QString& section, const QString& key, const QString& value);

    // Removes the section and all its keys; a missing section leaves the file untouched.
    bool DeleteSettingsSection(const QString& section);

    // Runs changes (calls of WriteSetting and DeleteSettingsSection) against the cache only and
    // then replaces the file once. On failure the file and the cache stay as they were before
    // and false is returned.
    bool Update(const std::function<void()>& changes);

    // Why the last write failed, naming the file; empty after a write that succeeded.
    QString LastError() const { return m_lastError; }

private:
    struct Cache;
    void Refresh();
    bool Commit();
    // Applies one change (true when it changed the document) and, outside a batch, writes it.
    bool Change(const std::function<bool(ProfileDocument&)>& change);

    QString m_path;
    QString m_lastError;
    std::unique_ptr<Cache> m_cache;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};

// Where the settings file lives: "tonewell.ini" in programDir when the file exists there or the
// directory is writable, otherwise $XDG_CONFIG_HOME/tonewell/tonewell.ini (~/.config when unset).
QString LocateSettingsFile(const QString& programDir);

} // namespace tw
