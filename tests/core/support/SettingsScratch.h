#pragma once
// What the settings file tests share: a fresh folder for each test function and row (with HOME
// and XDG_CONFIG_HOME put back after it), the file's bytes and identity on disk, a folder that
// refuses new entries, and the keys and entries of a long list.

#include <memory>
#include <utility>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tw::testing {

using namespace Qt::StringLiterals;

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct Identity {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Identity& o) const
    {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec;
    }
};

inline Identity IdentityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_mtim};
}

inline bool CanCreateIn(const QString& dir)
{
    QFile probe(dir + u"/.probe"_s);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}


// Makes a directory refuse new entries. Mode 0555 stops an ordinary user; root ignores modes, so
// there the directory is also made immutable, which stops root too. Undone on destruction.
class ReadOnlyDir {
public:
    explicit ReadOnlyDir(QString path)
        : m_path(std::move(path))
    {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (CanCreateIn(m_path) && SetImmutable(true))
            m_immutable = true;
    }
    ~ReadOnlyDir()
    {
        if (m_immutable)
            SetImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyDir(const ReadOnlyDir&) = delete;
    ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;

    bool Works() const { return !CanCreateIn(m_path); }

private:
    bool SetImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString m_path;
    bool m_immutable = false;
};

inline QString Key(int i)
{
    return u"%1"_s.arg(i, 3, 10, QChar(u'0'));
}

inline QString Entry(int i)
{
    return u"[01] 00:%1.0 - [01] 00:%2.0     "_s.arg(i % 60, 2, 10, QChar(u'0'))
        .arg((i + 1) % 60, 2, 10, QChar(u'0'));
}

// The test class takes this as a base and calls Begin from its init() and End from its
// cleanup().
class SettingsScratch {
protected:
    void Begin()
    {
        m_tempDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tempDir->isValid());
        m_path = Dir().filePath(u"tonewell.ini"_s);
        m_home = qgetenv("HOME");
        m_xdgSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_xdg = qgetenv("XDG_CONFIG_HOME");
    }
    void End()
    {
        m_tempDir.reset();
        qputenv("HOME", m_home);
        if (m_xdgSet)
            qputenv("XDG_CONFIG_HOME", m_xdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // A fresh directory for each test function and row.
    const QTemporaryDir& Dir() const { return *m_tempDir; }
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_path;
    QByteArray m_home;
    QByteArray m_xdg;
    bool m_xdgSet = false;
};

} // namespace tw::testing
