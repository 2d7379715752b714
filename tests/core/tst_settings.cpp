// The settings file on disk: defaults, what comes back of a value, what a write or a delete does
// to the rest of the file, writes that cannot be done, one replacement per batch, and where the
// file is looked for.

#include "settings/SettingsFile.h"

#include "StderrCapture.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using tw::Result;
using tw::SettingsFile;

namespace {

// N counts the closing NUL of the literal, hence the minus one. Passing the length keeps NUL bytes
// inside the text, where a plain const char pointer would end at the first of them.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N) - 1);
}

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about the difference also ask QFileInfo::exists.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Rewrites the file in place, so an existing file keeps its inode, unlike a replacement by rename.
// A failed check here leaves this helper alone: the test is marked as failed but its caller runs
// on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Tells whether a file was touched even when its bytes are the same. A replacement shows in the
// inode, a rewrite in place in the modification time, which is compared to the nanosecond.
struct Identity {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Identity& o) const
    {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// stat follows symbolic links, so this is the identity of the target. When stat fails the result
// is the default Identity, and two missing files therefore compare equal.
Identity IdentityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_mtim};
}

// Tries to create a file instead of reading the mode bits, because root may create entries
// whatever the mode says. The probe is removed again, so later counts of the files in the
// directory are not disturbed.
bool CanCreateIn(const QString& dir)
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
        // Read and execute stay on for all, so that files in the directory can still be found and
        // read while new entries are refused.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // The immutable flag is tried just when the mode did not help. m_immutable records that
        // this object set it, so the destructor does not touch a flag it never changed.
        if (CanCreateIn(m_path) && SetImmutable(true))
            m_immutable = true;
    }
    ~ReadOnlyDir()
    {
        // The flag has to go first: the mode of an immutable directory cannot be changed. The
        // write permission given back after it lets QTemporaryDir delete the contents.
        if (m_immutable)
            SetImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Not copyable, since a copy would lift the restriction when it is destroyed, while the first
    // object still counts on it.
    ReadOnlyDir(const ReadOnlyDir&) = delete;
    ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;

    // Probes the directory anew on each call. The tests skip themselves when this is false, for
    // example for root on a file system that does not take the immutable flag.
    bool Works() const { return !CanCreateIn(m_path); }

private:
    // Opening the directory for reading is enough to get a descriptor for the two ioctl calls.
    // False means the directory could not be opened, or the flags could not be read or set.
    bool SetImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            // The flags are written back as a whole, so the other ones read a moment ago must be
            // carried along.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString m_path;
    bool m_immutable = false;
};

// A full disk, for root as for anyone: the file size limit makes a longer write fail with
// EFBIG (the signal that would come with it is ignored meanwhile). Undone on destruction.
class FileSizeLimit {
public:
    // The limit holds for the whole process and for every regular file it writes, so the tests
    // keep this object in a narrow scope around the write in question.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Ignored before the limit is lowered, because the default action of SIGXFSZ ends the
        // process. The destructor goes the other way round: first the limit is lifted, then the
        // handler comes back.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // The soft limit alone is lowered. The hard limit stays, so that the destructor may raise
        // the soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Counts files renamed into a directory under a given name: one per replacement of the file.
// Creations are watched too, only so that the kernel does not fold two renames in a row into
// one event: the temporary file of each replacement is created between them.
class RenameCounter {
public:
    // Non-blocking, so that RenamesTo can drain the queue and come back when it is empty instead
    // of waiting for the next event.
    explicit RenameCounter(const QString& dir)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~RenameCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    bool Works() const { return m_fd >= 0; }

    // Returns the running total since construction, not the renames since the last call: after one
    // replacement and then two more it gives 1 and then 3.
    int RenamesTo(const QByteArray& name)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            // An empty queue shows as -1 with EAGAIN, which is the usual way out of this loop.
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                inotify_event event{};
                // The header is copied out of the buffer, so the fields are read from a proper
                // object wherever the record begins.
                std::memcpy(&event, buffer + at, sizeof event);
                // len includes the NUL bytes that pad the name. Building the array from the
                // pointer stops at the first NUL, so the padding does not spoil the comparison.
                const QByteArray eventName = event.len > 0 ? QByteArray(buffer + at + sizeof event)
                                                           : QByteArray();
                if ((event.mask & IN_MOVED_TO) && eventName == name)
                    ++m_count;
                // Records vary in length: the next one begins after the fixed header and the
                // padded name.
                at += ssize_t(sizeof event) + ssize_t(event.len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

// Three is a minimum width, not a limit: 7 gives "007", 250 gives "250" and 10000 gives "10000",
// so keys stay distinct in the long lists.
QString Key(int i)
{
    return u"%1"_s.arg(i, 3, 10, QChar(u'0'));
}

// Gives a 32-character entry ending in five spaces, so a lost trailing space would show. The
// seconds wrap at 60: 59 gives "[01] 00:59.0 - [01] 00:00.0" plus the spaces, and entries repeat
// every 60 keys.
QString Entry(int i)
{
    return u"[01] 00:%1.0 - [01] 00:%2.0     "_s.arg(i % 60, 2, 10, QChar(u'0'))
        .arg((i + 1) % 60, 2, 10, QChar(u'0'));
}

} // namespace

// Checks SettingsFile against real files in a temporary directory that init makes anew for each
// function and row. Most tests put bytes on disk, act through one SettingsFile and then compare
// the raw bytes, often with a second instance that has no cache of its own to hide behind. The
// helpers above create the obstacles and observe the file from outside; those that change a
// directory or the process undo it at the end of their scope, so checks that need normal
// conditions come after it.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsDefaultWhenNothingIsStored_data();
    void readsDefaultWhenNothingIsStored();
    void firstWriteCreatesFileAndDirectory();
    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void longValueIsCut_data();
    void longValueIsCut();
    void deletingSectionKeepsTheOthers();
    void deletingMissingSectionLeavesFileAlone();
    void damagedFileReadsWhatItCan_data();
    void damagedFileReadsWhatItCan();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void refusedNameWritesNothing();
    void updateReplacesFileOnce();
    void updateFailureRollsBack_data();
    void updateFailureRollsBack();
    void changesOnDiskAreSeen();
    void largeListRoundTrips();
    void locateSettingsFile_data();
    void locateSettingsFile();
    void oddFilesAreRefusedWithoutHanging_data();
    void oddFilesAreRefusedWithoutHanging();
    void noWriteMakesAFileTooLargeToRead();
    void symlinkToARegularFileIsWrittenThrough();
    void replacementKeepsOwnerAndMode();
    void readOnlyFolderIsNamedAsTheProblem();

private:
    // A fresh directory for each test function and row.
    const QTemporaryDir& Dir() const { return *m_tempDir; }
    // Held by pointer so that cleanup can delete the directory and init can make another; Dir must
    // not be called between the two.
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_path;
    QByteArray m_home;
    QByteArray m_xdg;
    // qgetenv gives an empty array both for an unset and for an empty variable, so being set is
    // remembered apart from the value.
    bool m_xdgSet = false;
};

// Saves the environment each time, since locateSettingsFile changes HOME and XDG_CONFIG_HOME for
// the process.
void TestSettings::init()
{
    m_tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tempDir->isValid());
    m_path = Dir().filePath(u"tonewell.ini"_s);
    m_home = qgetenv("HOME");
    m_xdgSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_xdg = qgetenv("XDG_CONFIG_HOME");
}

// Qt Test also runs this after a failed or skipped test, so changed variables do not leak into the
// next one.
void TestSettings::cleanup()
{
    m_tempDir.reset();
    qputenv("HOME", m_home);
    if (m_xdgSet)
        qputenv("XDG_CONFIG_HOME", m_xdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// X is either absent, present in a different section, or present with nothing in it. All of these
// must lead to the default.
void TestSettings::readsDefaultWhenNothingIsStored_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("no file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("no such section") << true << QByteArray("[0A1B]\nX=1\n");
    QTest::newRow("no such key") << true << QByteArray("[Window]\nY=1\n");
    // A key with nothing, blanks or empty quotes after the equals sign counts as not stored.
    QTest::newRow("empty value") << true << QByteArray("[Window]\nX=\nY=1\n");
    QTest::newRow("blank value") << true << QByteArray("[Window]\nX=   \n");
    QTest::newRow("empty quotes") << true << QByteArray("[Window]\nX=\"\"\n");
}

void TestSettings::readsDefaultWhenNothingIsStored()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, file);
    if (fileExists)
        WriteBytes(m_path, file);

    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), u"795"_s);
    // The default is handed back as given, even when it is itself empty; no built-in value takes
    // its place.
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), QString());
    QCOMPARE(QFileInfo::exists(m_path), fileExists); // reading never creates the file
}

// Two levels of directory are missing, and the first write has to make both. The second write must
// then add to the section that is there instead of opening another [Window].
void TestSettings::firstWriteCreatesFileAndDirectory()
{
    // The XDG location may not exist yet.
    const QString path = Dir().filePath(u"config/tonewell/tonewell.ini"_s);
    SettingsFile settings(path);
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"795"_s));
    const Result<> written = settings.WriteSetting(u"Window"_s, u"Y"_s, u"1170"_s);
    QVERIFY(written);
    QCOMPARE(written.Why(), QString());
    QCOMPARE(ReadBytes(path), QByteArray("[Window]\nX=795\nY=1170\n"));
}

void TestSettings::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString unlooped = u"[01] 00:02.0 - [01] 00:04.0     "_s;
    QTest::newRow("entry ending in spaces") << unlooped << unlooped;
    QTest::newRow("looped entry, empty caption") << u"[03] 12:00.9 - [04] 00:00.0 L  "_s
                                                 << u"[03] 12:00.9 - [04] 00:00.0 L  "_s;
    QTest::newRow("leading spaces") << u"  x"_s << u"  x"_s;
    // Quotes that belong to the value must come back, although a stored pair of empty quotes reads
    // as no value.
    QTest::newRow("quoted") << u"\"x\""_s << u"\"x\""_s;
    QTest::newRow("non-ASCII caption") << u"[01] 00:02.0 - [01] 00:04.0     Grüße ☃"_s
                                       << u"[01] 00:02.0 - [01] 00:04.0     Grüße ☃"_s;
    // 254 is the longest value that is read back whole; longValueIsCut covers what lies beyond.
    QTest::newRow("254 characters") << QString(254, u'z') << QString(254, u'z');
    // CR and LF each turn into one space, so the CR LF after "one" leaves two and the lone LF
    // after "two" leaves one. A break kept as it is would split the entry into two lines of the
    // file.
    QTest::newRow("line breaks become spaces") << u"one\r\ntwo\nthree"_s << u"one  two three"_s;
}

void TestSettings::readsBackWhatWasWritten()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Key 000 exists and 001 does not, so the same value goes once through overwriting a line and
    // once through adding one.
    WriteBytes(m_path, "[Window]\nX=795\n[0A1B]\n000=old\n");

    SettingsFile writer(m_path);
    QVERIFY(writer.WriteSetting(u"0A1B"_s, u"000"_s, value));
    QVERIFY(writer.WriteSetting(u"0A1B"_s, u"001"_s, value));
    QCOMPARE(writer.ReadSetting(u"0A1B"_s, u"000"_s, u"default"_s), expected);

    // A second instance reads the disk, not the writer's cache.
    SettingsFile reader(m_path);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, u"000"_s, u"default"_s), expected);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, u"001"_s, u"default"_s), expected);
    QCOMPARE(reader.ReadSetting(u"Window"_s, u"X"_s, u"default"_s), u"795"_s);
    // The five are [Window], X, [0A1B], 000 and 001.
    QCOMPARE(ReadBytes(m_path).count('\n'), 5); // one line per value, whatever it held
}

// The limit of 254 counts UTF-16 units, as QString does, and must not leave half of a surrogate
// pair.
void TestSettings::longValueIsCut_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QString clef = u"\U0001D11E"_s; // two UTF-16 units
    QTest::newRow("300 characters") << QString(300, u'a') << QString(254, u'a');
    QTest::newRow("255 characters") << QString(255, u'a') << QString(254, u'a');
    QTest::newRow("254 characters") << QString(254, u'a') << QString(254, u'a');
    // The pair takes units 254 and 255. A cut after 254 would keep its first half alone, so the
    // whole pair is dropped and 253 remain.
    QTest::newRow("pair across the cut") << QString(253, u'a') + clef + u"bc"_s
                                         << QString(253, u'a');
    // Here the pair takes units 253 and 254, so it fits entirely and just "bc" is lost.
    QTest::newRow("pair ending at the cut") << QString(252, u'a') + clef + u"bc"_s
                                            << QString(252, u'a') + clef;
}

void TestSettings::longValueIsCut()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // Put on disk directly, so this part tests the reading alone, as for a file edited by hand.
    WriteBytes(m_path, "[0A1B]\n000=" + stored.toUtf8() + "\n");
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, QString()), expected);

    // Written through the file itself: the full value is stored, the read is cut.
    QVERIFY(settings.WriteSetting(u"0A1B"_s, u"001"_s, stored));
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()), expected);
    QVERIFY(ReadBytes(m_path).contains(QByteArray("001=" + stored.toUtf8() + "\n")));
}

void TestSettings::deletingSectionKeepsTheOthers()
{
    // CR LF line ends, a comment and values with trailing spaces: all things a careless rewrite of
    // the file would normalise.
    const QByteArray before = "[Window]\r\n"
                              "X=795\r\n"
                              "Y=1170\r\n"
                              "; kept by hand\r\n"
                              "[0A1B]\r\n"
                              "000=[01] 00:02.0 - [01] 00:04.0     \r\n"
                              "001=[02] 00:00.5 - [02] 00:09.0 L  Intro\r\n"
                              "[2C3D]\r\n"
                              "000=[01] 00:01.0 - [01] 00:03.0     x\r\n";
    WriteBytes(m_path, before);
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()),
             u"[02] 00:00.5 - [02] 00:09.0 L  Intro"_s);

    QVERIFY(settings.DeleteSettingsSection(u"0A1B"_s));
    // The comment line stands above the [0A1B] header and so belongs to the section before it,
    // which is why it stays.
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\r\n"
                                           "X=795\r\n"
                                           "Y=1170\r\n"
                                           "; kept by hand\r\n"
                                           "[2C3D]\r\n"
                                           "000=[01] 00:01.0 - [01] 00:03.0     x\r\n"));
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, u"gone"_s), u"gone"_s);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"Y"_s, QString()), u"1170"_s);
    QCOMPARE(settings.ReadSetting(u"2C3D"_s, u"000"_s, QString()),
             u"[01] 00:01.0 - [01] 00:03.0     x"_s);

    // Saving a list again: the section comes back at the end, the rest untouched.
    QVERIFY(settings.WriteSetting(u"0A1B"_s, u"000"_s, u"[01] 00:05.0 - [01] 00:06.0     "_s));
    // The new lines end in CR LF as well: a write follows the line ends the file already has,
    // where a new file gets plain LF.
    QVERIFY(ReadBytes(m_path).endsWith("x\r\n[0A1B]\r\n000=[01] 00:05.0 - [01] 00:06.0     \r\n"));
}

void TestSettings::deletingMissingSectionLeavesFileAlone()
{
    // The comment, the spaces around the equals sign and the blank line would show a file that had
    // been parsed and written out again.
    const QByteArray before = "; hand-made\n[Window]\nX = 795\n\n[0A1B]\n000=a\n";
    WriteBytes(m_path, before);
    const Identity identity = IdentityOf(m_path);
    QTest::qSleep(20); // a rewrite now would show in the modification time

    SettingsFile settings(m_path);
    QVERIFY(settings.DeleteSettingsSection(u"2C3D"_s));
    const Result<> deleted = settings.DeleteSettingsSection(u"X"_s); // a key is not a section
    QVERIFY(deleted);
    QCOMPARE(ReadBytes(m_path), before);
    // Equal bytes alone would not rule out a rewrite with the same content; the identity does.
    QVERIFY(IdentityOf(m_path) == identity);
    QCOMPARE(deleted.Why(), QString());

    // Without a file there is nothing to delete, and no file appears.
    SettingsFile none(Dir().filePath(u"other.ini"_s));
    QVERIFY(none.DeleteSettingsSection(u"0A1B"_s));
    QVERIFY(!QFileInfo::exists(none.Path()));
}

void TestSettings::damagedFileReadsWhatItCan_data()
{
    // In each row x is what the good part of the file must still give. The default 795 is expected
    // just where there is no [Window] section at all.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("x");
    QTest::newRow("binary garbage around the section")
        << Bytes("\x00\x01\xFF\xFE=\x80\x9F[\n[Window]\nX=12\n\x1B\x7F\x00\xC0\xAF==\x01\n")
        << u"12"_s;
    // A NUL inside the brackets makes this another name than Window, so its X=1 must not be found.
    QTest::newRow("NUL bytes in lines") << Bytes("[Win\0dow]\nX=1\n[Window]\n\0\0\0\nX=12\n")
                                        << u"12"_s;
    QTest::newRow("invalid UTF-8 in another key")
        << QByteArray("[Window]\nY=\xC3\x28\xA0\xA1\nX=12\n") << u"12"_s;
    // The literal is split because a hex escape takes in all hex digits that follow, and the 2
    // would become part of it. Byte FF is U+00FF in Windows-1252.
    QTest::newRow("invalid UTF-8 in the value reads as Windows-1252")
        << QByteArray("[Window]\nX=1\xFF" "2\n") << u"1\u00FF2"_s;
    QTest::newRow("100,000-character line")
        << QByteArray("[Window]\nY=" + QByteArray(100000, '7') + "\nX=12\n") << u"12"_s;
    QTest::newRow("100,000-character line without equals")
        << QByteArray("[Window]\n" + QByteArray(100000, '~') + "\nX=12\n") << u"12"_s;
    QTest::newRow("no newline at the end") << QByteArray("[Window]\nX=12") << u"12"_s;
    // The last line has a key but no equals sign, so it holds no value; the test asks for dX and
    // expects the default.
    QTest::newRow("cut in the middle of a key") << QByteArray("[Window]\nX=12\ndX") << u"12"_s;
    QTest::newRow("cut in a section name") << QByteArray("[Window]\nX=12\n[0A") << u"12"_s;
    QTest::newRow("only garbage") << Bytes("\xFF\x00\xFE\x01\n\n\x80") << u"795"_s;
}

void TestSettings::damagedFileReadsWhatItCan()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, x);
    WriteBytes(m_path, file);

    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), x);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"dX"_s, u"7470"_s), u"7470"_s);

    // A write adds to the damaged file and leaves every damaged byte where it was.
    QVERIFY(settings.WriteSetting(u"0A1B"_s, u"000"_s, u"entry"_s));
    // A last line without its newline must be closed first, or the new header would be glued to
    // it: "X=12" is followed by a newline and then "[0A1B]".
    const QByteArray separator = file.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QCOMPARE(ReadBytes(m_path), file + separator + "[0A1B]\n000=entry\n");
    QCOMPARE(SettingsFile(m_path).ReadSetting(u"Window"_s, u"X"_s, u"795"_s), x);
}

void TestSettings::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("read-only directory") << u"read-only directory"_s;
    QTest::newRow("disk full") << u"disk full"_s;
    QTest::newRow("parent is a regular file") << u"parent is a file"_s;
    QTest::newRow("file is a directory") << u"file is a directory"_s;
}

// Sets up one obstacle, tries a write and a delete under it, and checks that disk and cache still
// show the old state. For the rows with an old file, the write is repeated after the obstacle is
// gone.
void TestSettings::failedWriteKeepsOldFile()
{
    QFETCH(QString, obstacle);
    const QByteArray before = "[Window]\nX=795\n[0A1B]\n000=a\n";
    QString path = m_path;
    bool oldFile = true;
    if (obstacle == u"parent is a file"_s) {
        WriteBytes(Dir().filePath(u"plain"_s), "not a directory");
        path = Dir().filePath(u"plain/tonewell.ini"_s);
        oldFile = false;
    } else if (obstacle == u"file is a directory"_s) {
        QVERIFY(QDir(Dir().path()).mkdir(u"tonewell.ini"_s));
        // The final count takes files and not directories, so this row expects 0 there. The other
        // rows leave one file: the old settings file, or "plain".
        oldFile = false;
    } else {
        WriteBytes(m_path, before);
    }

    SettingsFile settings(path);
    const QString oldX = oldFile ? u"795"_s : u"default"_s;
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"default"_s), oldX);
    const QString big(20000, u'v'); // larger than the disk has room for
    bool written = true;
    QString error;
    // Stays empty in the disk full row, where the delete is not tried: the shorter file would fit
    // under the limit and the delete would succeed.
    std::optional<Result<>> deleted;
    {
        // Both are optional so that a row sets up just its own obstacle, and the end of this block
        // removes it before the checks that follow.
        std::optional<ReadOnlyDir> readOnly;
        std::optional<FileSizeLimit> limit;
        if (obstacle == u"read-only directory"_s) {
            readOnly.emplace(Dir().path());
            if (!readOnly->Works())
                QSKIP("cannot make a directory read-only here");
        } else if (obstacle == u"disk full"_s) {
            // 4096 bytes leave room for the old file but not for the 20000 characters of big.
            limit.emplace(4096);
        }
        const Result<> write = settings.WriteSetting(u"Window"_s, u"X"_s, big);
        written = write.Ok();
        error = write.Why();
        // Under the file size limit only a large file fails; the directory obstacles stop all.
        if (!limit)
            deleted = settings.DeleteSettingsSection(u"0A1B"_s);
    }

    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    // The message is meant to be shown as one line.
    QVERIFY(!error.contains(u'\n'));
    if (oldFile) {
        QVERIFY(!deleted || !deleted->Ok());
        QCOMPARE(ReadBytes(m_path), before);
        QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, u"default"_s), u"a"_s);
    }
    // The refused value must not linger in the cache, or the program would show a setting that is
    // not on disk.
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"default"_s), oldX);
    // No half-written temporary file is left beside it.
    QCOMPARE(QDir(Dir().path()).entryList(QDir::Files | QDir::Hidden).size(),
             (obstacle == u"parent is a file"_s || oldFile) ? 1 : 0);

    if (oldFile) {
        // Once the obstacle is gone the same write goes through and the error is cleared.
        const Result<> again = settings.WriteSetting(u"Window"_s, u"X"_s, big);
        QVERIFY(again);
        QCOMPARE(again.Why(), QString());
        // All 20000 characters were written, but a read gives at most 254.
        QCOMPARE(SettingsFile(m_path).ReadSetting(u"Window"_s, u"X"_s, QString()),
                 QString(254, u'v'));
    }
}

// A closing bracket in a section name or an equals sign in a key would be read back as a different
// name, so such a write is refused before any file is created.
void TestSettings::refusedNameWritesNothing()
{
    SettingsFile settings(m_path);
    const Result<> refused = settings.WriteSetting(u"0A]1B"_s, u"000"_s, u"x"_s);
    QVERIFY(!refused);
    QVERIFY(refused.Why().contains(m_path));
    QVERIFY(!settings.WriteSetting(u"0A1B"_s, u"0=0"_s, u"x"_s));
    QVERIFY(!QFileInfo::exists(m_path));
    // A refusal does not stick to the object: the next good write succeeds and carries no message.
    const Result<> stored = settings.WriteSetting(u"0A1B"_s, u"000"_s, u"x"_s);
    QVERIFY(stored);
    QCOMPARE(stored.Why(), QString());
}

void TestSettings::updateReplacesFileOnce()
{
    const QByteArray before = "[Window]\nX=795\n[0A1B]\n000=old\n001=old\n";
    WriteBytes(m_path, before);
    const Identity identity = IdentityOf(m_path);
    // Has to exist before the first write, as inotify reports just what happens after the watch is
    // added.
    RenameCounter renames(Dir().path());
    QVERIFY(renames.Works());
    SettingsFile settings(m_path);

    const int count = 10000;
    // Noted inside the batch and checked after it, because a failing QVERIFY in the lambda would
    // leave the lambda and not the test.
    bool sawPendingValue = false;
    bool diskUntouched = false;
    const Result<> ok = settings.Update([&] {
        (void)settings.DeleteSettingsSection(u"0A1B"_s);
        for (int i = 0; i < count; ++i)
            (void)settings.WriteSetting(u"0A1B"_s, Key(i), Entry(i));
        // A nested batch folds into this one.
        QVERIFY(settings.Update([&] {
            (void)settings.WriteSetting(u"Window"_s, u"X"_s, u"100"_s);
            (void)settings.WriteSetting(u"Window"_s, u"Y"_s, u"200"_s);
        }));
        // Reads within the batch already see its writes, including those of the nested batch,
        // while the disk still holds the old file.
        sawPendingValue = settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()) == Entry(1)
            && settings.ReadSetting(u"Window"_s, u"X"_s, QString()) == u"100"_s;
        diskUntouched = ReadBytes(m_path) == before && IdentityOf(m_path) == identity;
    });
    QVERIFY(ok);
    QVERIFY(sawPendingValue);
    QVERIFY(diskUntouched);
    QCOMPARE(renames.RenamesTo("tonewell.ini"), 1);

    SettingsFile reader(m_path);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, u"000"_s, QString()), Entry(0));
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, Key(count - 1), QString()), Entry(count - 1));
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, Key(count), u"end"_s), u"end"_s);
    QCOMPARE(reader.ReadSetting(u"Window"_s, u"Y"_s, QString()), u"200"_s);
    // 10000 entries and the four lines [Window], X, Y and [0A1B]. The old 000 and 001 would make
    // it more if the delete had been lost.
    QCOMPARE(ReadBytes(m_path).count('\n'), count + 4);

    // The same writes one by one replace the file once each.
    const Result<> one = settings.WriteSetting(u"Window"_s, u"X"_s, u"1"_s);
    QVERIFY2(one, qPrintable(one.Why()));
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s));
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s)); // unchanged: no replacement
    // One from the batch and one each for the values 1 and 2; writing 2 again adds none.
    QCOMPARE(renames.RenamesTo("tonewell.ini"), 3);
    // A batch that changes nothing does not replace the file.
    QVERIFY(settings.Update([&] { (void)settings.DeleteSettingsSection(u"none"_s); }));
    QCOMPARE(renames.RenamesTo("tonewell.ini"), 3);
}

void TestSettings::updateFailureRollsBack_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full at the end") << true;
    QTest::newRow("a refused key in the batch") << false;
}

// A batch is all or nothing. One row fails when the finished text goes to disk, the other because
// of a single refused write among good ones; both must leave file and cache as before.
void TestSettings::updateFailureRollsBack()
{
    QFETCH(bool, diskFull);
    const QByteArray before = "[Window]\nX=795\n[0A1B]\n000=old0\n001=old1\n";
    WriteBytes(m_path, before);
    const Identity identity = IdentityOf(m_path);
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, QString()), u"old0"_s);

    Result<> ok;
    {
        std::optional<FileSizeLimit> limit;
        // 500 lines of at least 37 bytes, such as "000=" with a 32-character entry and a newline,
        // make 18500 bytes, far above 4096.
        if (diskFull)
            limit.emplace(4096);
        ok = settings.Update([&] {
            (void)settings.DeleteSettingsSection(u"0A1B"_s);
            for (int i = 0; i < 500; ++i) {
                (void)settings.WriteSetting(u"0A1B"_s, Key(i), Entry(i));
                // The result of this write is thrown away, as are the others, and good writes
                // follow it. Update itself has to remember the refusal and report it at the end.
                if (!diskFull && i == 250)
                    (void)settings.WriteSetting(u"0A1B"_s, u"bad=key"_s, Entry(i));
            }
            (void)settings.WriteSetting(u"Window"_s, u"X"_s, u"100"_s);
        });
    }
    QVERIFY(!ok);
    QVERIFY2(ok.Why().contains(m_path), qPrintable(ok.Why()));
    QCOMPARE(ReadBytes(m_path), before);
    if (!diskFull)
        QVERIFY(IdentityOf(m_path) == identity); // nothing was written at all
    // The cache is as it was before the batch.
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, QString()), u"old0"_s);
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()), u"old1"_s);
    // Key 002 was new in the batch, so finding it now would mean that the cache was not rolled
    // back.
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"002"_s, u"none"_s), u"none"_s);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"795"_s);
}

void TestSettings::changesOnDiskAreSeen()
{
    WriteBytes(m_path, "[Window]\nX=1\n");
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"1"_s);

    // Another program replaces the file by a rename, same size.
    const QString other = Dir().filePath(u"new.ini"_s);
    // Both versions are 13 bytes long, so the size cannot give the change away.
    WriteBytes(other, "[Window]\nX=2\n");
    // The system call replaces an existing target in one step, which QFile::rename refuses to do.
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_path).constData())
            == 0);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"2"_s);

    // ... or appends to it in place.
    {
        // The block closes the file, and so flushes the appended lines, before the next read.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("[0A1B]\n000=e\n");
    }
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, QString()), u"e"_s);

    // A write starts from what is on disk now, not from an older parse.
    WriteBytes(m_path, "[Window]\nX=3\n[2C3D]\n000=f\n");
    // Y must land in the [Window] of the new file, and [2C3D], which the earlier parse never saw,
    // must survive.
    QVERIFY(settings.WriteSetting(u"Window"_s, u"Y"_s, u"4"_s));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=3\nY=4\n[2C3D]\n000=f\n"));

    // The file disappears: defaults again, and the next write creates it anew.
    QVERIFY(QFile::remove(m_path));
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), u"795"_s);
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"5"_s));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=5\n"));
}

void TestSettings::largeListRoundTrips()
{
    // Saving and loading a long edit list as the program does it: one batch of writes, then
    // one read per key. (How the cost grows with the list is measured by bench_editlist, not
    // here: a test must not fail because the machine is slow.)
    const int count = 20000;
    SettingsFile settings(m_path);
    QVERIFY(settings.Update([&] {
        (void)settings.DeleteSettingsSection(u"0A1B"_s);
        for (int i = 0; i < count; ++i)
            (void)settings.WriteSetting(u"0A1B"_s, Key(i), Entry(i));
    }));
    SettingsFile reader(m_path);
    int loaded = 0;
    // A missing key gives an empty string, which no Entry equals, so the loop ends at the first
    // lost or wrong entry and loaded names its index.
    while (reader.ReadSetting(u"0A1B"_s, Key(loaded), QString()) == Entry(loaded))
        ++loaded;
    QCOMPARE(loaded, count);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, Key(count), u"end"_s), u"end"_s);
}

void TestSettings::locateSettingsFile_data()
{
    QTest::addColumn<QString>("programDir"); // "writable", "read-only" or "missing"
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("xdg");        // "<unset>" or the variable's value
    QTest::addColumn<QString>("expected");   // with {dir}, {xdg}, {home}

    // The placeholders stand for directories that are known only when the test runs;
    // locateSettingsFile fills them in.
    const QString beside = u"{dir}/tonewell.ini"_s;
    const QString inXdg = u"{xdg}/tonewell/tonewell.ini"_s;
    const QString inHome = u"{home}/.config/tonewell/tonewell.ini"_s;
    // The user's config folder, unless a file already stands beside the program.
    QTest::newRow("writable directory") << u"writable"_s << false << u"{xdg}"_s << inXdg;
    QTest::newRow("writable directory, XDG unset") << u"writable"_s << false << u"<unset>"_s
                                                   << inHome;
    QTest::newRow("writable directory with file") << u"writable"_s << true << u"{xdg}"_s << beside;
    QTest::newRow("file in read-only directory") << u"read-only"_s << true << u"{xdg}"_s << beside;
    QTest::newRow("read-only directory") << u"read-only"_s << false << u"{xdg}"_s << inXdg;
    // A variable that is set but empty is treated like an unset one.
    QTest::newRow("read-only directory, XDG empty") << u"read-only"_s << false << QString()
                                                    << inHome;
    // A relative path is ignored, as the XDG base directory specification demands, and the home
    // directory is used.
    QTest::newRow("read-only directory, XDG relative") << u"read-only"_s << false
                                                       << u"relative/config"_s << inHome;
    QTest::newRow("missing directory") << u"missing"_s << false << u"{xdg}"_s << inXdg;
}

void TestSettings::locateSettingsFile()
{
    QFETCH(QString, programDir);
    QFETCH(bool, fileThere);
    QFETCH(QString, xdg);
    QFETCH(QString, expected);

    // The home and xdg directories are named but never created, so the search must return a path
    // whose folders do not exist yet.
    const QString dir = Dir().filePath(u"bin"_s);
    const QString home = Dir().filePath(u"home"_s);
    const QString xdgDir = Dir().filePath(u"xdg"_s);
    if (programDir != u"missing"_s)
        QVERIFY(QDir().mkpath(dir));
    if (fileThere)
        WriteBytes(dir + u"/tonewell.ini"_s, "[Window]\n");
    qputenv("HOME", QFile::encodeName(home));
    if (xdg == u"<unset>"_s)
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString(xdg).replace(u"{xdg}"_s, xdgDir)));

    std::optional<ReadOnlyDir> readOnly;
    if (programDir == u"read-only"_s) {
        // Comes after the directory and its file are made, since neither could be created once the
        // directory is read-only.
        readOnly.emplace(dir);
        if (!readOnly->Works())
            QSKIP("cannot make a directory read-only here");
    }
    const QString found = tw::LocateSettingsFile(dir);
    readOnly.reset();
    QCOMPARE(found, QString(expected)
                        .replace(u"{dir}"_s, dir)
                        .replace(u"{xdg}"_s, xdgDir)
                        .replace(u"{home}"_s, home));
}

// Each row gives something at the settings path that opens or looks like a file but must not be
// read to its end. The kind is either a link target or a word the test acts on.
void TestSettings::oddFilesAreRefusedWithoutHanging_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // a part of the message
    QTest::addColumn<QString>("until");  // what the line on standard error waits for
    const QString regularAgain = u"until it is a regular file again"_s;
    QTest::newRow("symlink to /dev/zero") << u"/dev/zero"_s << u"a character device, not a regular file"_s << regularAgain;
    QTest::newRow("symlink to /dev/urandom") << u"/dev/urandom"_s << u"a character device, not a regular file"_s << regularAgain;
    QTest::newRow("FIFO") << u"fifo"_s << u"a FIFO (named pipe), not a regular file"_s << regularAgain;
    QTest::newRow("sparse file larger than the limit") << u"huge"_s << u"larger than 16 MiB"_s
                                                       << u"until it is made smaller"_s;
}

void TestSettings::oddFilesAreRefusedWithoutHanging()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(QString, until);
    const QByteArray where = QFile::encodeName(m_path);
    if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(where.constData(), 0600), 0);
    } else if (kind == u"huge"_s) {
        WriteBytes(m_path, "[Window]\nX=1\n");
        // Extending by truncate leaves a hole, so the file is one byte over the limit without
        // filling the disk.
        QCOMPARE(::truncate(where.constData(), SettingsFile::MaxFileSize + 1), 0);
    } else {
        QVERIFY(QFile::link(kind, m_path));
    }
    // The guard: reading a FIFO blocks for ever, reading /dev/zero ends in bad_alloc. Either
    // ends this test program (SIGALRM) instead of hanging the run.
    ::alarm(20);
    SettingsFile settings(m_path);
    QString said;
    {
        // Captures around the read alone, so the text checked below is what reading says and
        // nothing from the write.
        tw::StderrCapture capture;
        QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), u"795"_s);
        said = capture.Text();
    }
    const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"1"_s);
    QVERIFY(!written);
    ::alarm(0);
    const QString error = written.Why();
    QVERIFY2(error.contains(m_path) && error.contains(reason), qPrintable(error));
    QVERIFY2(said.contains(reason) && said.contains(until), qPrintable(said));
    QVERIFY2(settings.Readable().Why().contains(reason), qPrintable(settings.Readable().Why()));
    // Left as it was.
    const QFileInfo info(m_path);
    // The kinds that begin with a slash are the link targets. The refused write must not have put
    // a regular file in place of the link.
    QCOMPARE(info.isSymLink(), kind.startsWith(u'/'));
    if (kind == u"huge"_s)
        QCOMPARE(info.size(), SettingsFile::MaxFileSize + 1);
}

void TestSettings::noWriteMakesAFileTooLargeToRead()
{
    // Just under the limit: one more long value would take the file over it.
    QByteArray text = "[Window]\nX=1\n[Big]\n";
    const QByteArray line = "k%1=" + QByteArray(240, 'v') + '\n';
    // A finished line is 243 bytes and the digits of its number. The 8 spare bytes cover numbers
    // longer than the two characters of "%1", so the text stays below the limit and leaves room
    // for the filler.
    for (int i = 0; text.size() + line.size() + 8 < SettingsFile::MaxFileSize; ++i)
        text += QByteArray(line).replace("%1", QByteArray::number(i));
    // A comment line brings the text to exactly MaxFileSize, the largest size that is still read.
    text += QByteArray(SettingsFile::MaxFileSize - text.size() - 1, ';') + '\n';
    QCOMPARE(text.size(), SettingsFile::MaxFileSize);
    WriteBytes(m_path, text);

    SettingsFile settings(m_path);
    QCOMPARE(settings.Readable().Why(), QString());
    // "more=", 240 characters and a newline add 246 bytes, so little that the message still rounds
    // to 16.0 MiB.
    const Result<> more = settings.WriteSetting(u"Big"_s, u"more"_s, QString(240, u'w'));
    QVERIFY(!more);
    QVERIFY2(more.Why().contains(u"it would be 16.0 MiB, more than the 16 MiB the program reads"_s),
             qPrintable(more.Why()));
    // A batch meets the same limit as a single write, even for a few bytes.
    QVERIFY(!settings.Update([&] { (void)settings.WriteSetting(u"Window"_s, u"Y"_s, u"2"_s); }));
    QCOMPARE(ReadBytes(m_path), text);
    // Nothing of it was kept in the cache either, and a write that shrinks the file goes.
    QCOMPARE(settings.ReadSetting(u"Big"_s, u"more"_s, u"none"_s), u"none"_s);
    // The file is full to the last byte, so taking the value away must be allowed or it could
    // never be made smaller.
    const Result<> shrunk = settings.WriteSetting(u"Window"_s, u"X"_s, QString());
    QVERIFY2(shrunk, qPrintable(shrunk.Why()));
    QCOMPARE(settings.ReadSetting(u"Big"_s, u"k0"_s, {}), QString(240, u'v'));
}

void TestSettings::symlinkToARegularFileIsWrittenThrough()
{
    const QString real = Dir().filePath(u"real.ini"_s);
    WriteBytes(real, "[Window]\nX=1\n");
    QVERIFY(QFile::link(real, m_path));
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"1"_s);
    const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
    QVERIFY2(written, qPrintable(written.Why()));
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave real.ini with the old value.
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("[Window]\nX=2\n"));
}

void TestSettings::replacementKeepsOwnerAndMode()
{
    // Changing the owner of a file to another user takes root.
    if (::geteuid() != 0)
        QSKIP("needs root to give the file to another user");
    WriteBytes(m_path, "[Window]\nX=1\n");
    const QByteArray where = QFile::encodeName(m_path);
    const uid_t user = 65534; // nobody
    const gid_t group = 65534;
    QCOMPARE(::chown(where.constData(), user, group), 0);
    QCOMPARE(::chmod(where.constData(), 0640), 0);
    // Kept to prove that a replacement took place; a file rewritten in place would keep owner and
    // mode without any effort.
    const ino_t before = IdentityOf(m_path).inode;

    SettingsFile settings(m_path);
    const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
    QVERIFY2(written, qPrintable(written.Why()));
    struct stat info {};
    QCOMPARE(::stat(where.constData(), &info), 0);
    QVERIFY(info.st_ino != before); // a new file replaced it
    QCOMPARE(info.st_uid, user);
    QCOMPARE(info.st_gid, group);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=2\n"));
}

void TestSettings::readOnlyFolderIsNamedAsTheProblem()
{
    WriteBytes(m_path, "[Window]\nX=1\n");
    SettingsFile settings(m_path);
    // Declared outside the block, so the message is checked after the folder has become writable
    // again.
    QString error;
    {
        ReadOnlyDir readOnly(Dir().path());
        if (!readOnly.Works())
            QSKIP("cannot make a directory read-only here");
        // The file itself can be written, so the folder is the obstacle: a replacement needs a new
        // entry in it.
        QVERIFY(QFileInfo(m_path).isWritable() || ::geteuid() == 0);
        const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
        QVERIFY(!written);
        error = written.Why();
    }
    QVERIFY2(error.contains(u"the folder \"%1\" is not writable"_s.arg(Dir().path())), qPrintable(error));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=1\n"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
