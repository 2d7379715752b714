// How the settings file is replaced: writes that cannot be done leave it as it was, a batch
// replaces it once or not at all, files that are not plain files are refused without hanging,
// and a replacement keeps what the old file was (a link, its owner and mode).

#include "settings/SettingsFile.h"

#include "SettingsScratch.h"
#include "StderrCapture.h"

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw::testing;
using tw::Result;
using tw::SettingsFile;

namespace {

// A full disk, for root as for anyone: the file size limit makes a longer write fail with
// EFBIG (the signal that would come with it is ignored meanwhile). Undone on destruction.
class FileSizeLimit {
public:
    // The signal is set to be ignored before the limit comes into force, because SIGXFSZ ends the
    // process by default.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit goes first, so the signal is still ignored for as
    // long as a write could raise it.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit when it is destroyed, while the original still counts on it.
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
    // Non-blocking, so that RenamesTo() can read until the queue is empty instead of waiting for
    // an event that may never come.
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
    // A copy would close the same descriptor a second time.
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    bool Works() const { return m_fd >= 0; }

    // Reads what the kernel has queued and adds the matches to a running total, so the result
    // counts from construction on, not from the last call. In updateReplacesFileOnce three calls
    // give 1, 3 and 3: two replacements between the first and the second, none after that.
    int RenamesTo(const QByteArray& name)
    {
        // Aligned for the event header. A read fails if the buffer cannot hold the next event,
        // which is a header plus a name of up to 255 bytes and its NUL; 4096 is ample.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            // An empty queue gives -1 here, which is the normal way out.
            if (got <= 0)
                break;
            // One read may return several events of different lengths, packed one after another
            // but not split between reads.
            for (ssize_t at = 0; at < got;) {
                inotify_event event{};
                // Copied out, so the bytes are not accessed through a cast pointer.
                std::memcpy(&event, buffer + at, sizeof event);
                // The name follows the header and may be padded with NULs up to event.len.
                // Building from a char pointer stops at the first NUL, so the padding does not
                // spoil the comparison. An event without a name has len 0.
                const QByteArray eventName = event.len > 0 ? QByteArray(buffer + at + sizeof event)
                                                           : QByteArray();
                if ((event.mask & IN_MOVED_TO) && eventName == name)
                    ++m_count;
                // Steps over the whole name field, padding included; the length of the name alone
                // would land in the middle of an event.
                at += ssize_t(sizeof event) + ssize_t(event.len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

} // namespace

// The cases share one pattern: put a known file in place, let a write or a batch succeed or fail,
// then check the bytes on disk, the values the same instance still returns and the message in the
// Result. Obstacles such as a size limit or a read-only folder are held by objects in an inner
// scope, so they are gone before the checks run.
class TestSettingsWrites : public QObject, protected SettingsScratch {
    Q_OBJECT

private Q_SLOTS:
    void init() { Begin(); }
    void cleanup() { End(); }

    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void refusedNameWritesNothing();
    void updateReplacesFileOnce();
    void updateFailureRollsBack_data();
    void updateFailureRollsBack();
    void oddFilesAreRefusedWithoutHanging_data();
    void oddFilesAreRefusedWithoutHanging();
    void noWriteMakesAFileTooLargeToRead();
    void symlinkToARegularFileIsWrittenThrough();
    void replacementKeepsOwnerAndMode();
    void readOnlyFolderIsNamedAsTheProblem();
};

void TestSettingsWrites::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("read-only directory") << u"read-only directory"_s;
    QTest::newRow("disk full") << u"disk full"_s;
    QTest::newRow("parent is a regular file") << u"parent is a file"_s;
    QTest::newRow("file is a directory") << u"file is a directory"_s;
}

void TestSettingsWrites::failedWriteKeepsOldFile()
{
    QFETCH(QString, obstacle);
    const QByteArray before = "[Window]\nX=795\n[0A1B]\n000=a\n";
    QString path = m_path;
    bool oldFile = true;
    // A path below a regular file cannot be created, whatever the rights, so this obstacle also
    // works for root.
    if (obstacle == u"parent is a file"_s) {
        WriteBytes(Dir().filePath(u"plain"_s), "not a directory");
        path = Dir().filePath(u"plain/tonewell.ini"_s);
        oldFile = false;
    } else if (obstacle == u"file is a directory"_s) {
        QVERIFY(QDir(Dir().path()).mkdir(u"tonewell.ini"_s));
        // A folder is not counted as a file, so the check for leftovers expects 0 entries in this
        // row. With the parent obstacle it expects 1, the file "plain".
        oldFile = false;
    } else {
        WriteBytes(m_path, before);
    }

    SettingsFile settings(path);
    const QString oldX = oldFile ? u"795"_s : u"default"_s;
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"default"_s), oldX);
    // 20000 characters against the limit of 4096 bytes below.
    const QString big(20000, u'v'); // larger than the disk has room for
    bool written = true;
    QString error;
    // Stays empty where no delete is tried: without the section the file is far smaller than 4096
    // bytes, so that delete would succeed under the limit.
    std::optional<Result<>> deleted;
    {
        // The scope ends the obstacle before the checks. The size limit holds for whatever file
        // this process writes, so it must not last longer than the writes under test.
        std::optional<ReadOnlyDir> readOnly;
        std::optional<FileSizeLimit> limit;
        if (obstacle == u"read-only directory"_s) {
            readOnly.emplace(Dir().path());
            if (!readOnly->Works())
                QSKIP("cannot make a directory read-only here");
        } else if (obstacle == u"disk full"_s) {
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
    // The reason has to fit on one line.
    QVERIFY(!error.contains(u'\n'));
    if (oldFile) {
        // Either no delete was tried or it failed too.
        QVERIFY(!deleted || !deleted->Ok());
        QCOMPARE(ReadBytes(m_path), before);
        QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, u"default"_s), u"a"_s);
    }
    // The failed write must not stay behind in the cache: the same instance still gives the old
    // value.
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"default"_s), oldX);
    // No half-written temporary file is left beside it.
    QCOMPARE(QDir(Dir().path()).entryList(QDir::Files | QDir::Hidden).size(),
             (obstacle == u"parent is a file"_s || oldFile) ? 1 : 0);

    // The same instance is used again, so an earlier failure must leave nothing in it that blocks
    // later writes. The value is read back as 254 characters because reads are cut there, though
    // all 20000 are stored.
    if (oldFile) {
        // Once the obstacle is gone the same write goes through and the error is cleared.
        const Result<> again = settings.WriteSetting(u"Window"_s, u"X"_s, big);
        QVERIFY(again);
        QCOMPARE(again.Why(), QString());
        QCOMPARE(SettingsFile(m_path).ReadSetting(u"Window"_s, u"X"_s, QString()),
                 QString(254, u'v'));
    }
}

void TestSettingsWrites::refusedNameWritesNothing()
{
    SettingsFile settings(m_path);
    // A "]" inside the name would end the header early, and the section could not be found again
    // under its own name.
    const Result<> refused = settings.WriteSetting(u"0A]1B"_s, u"000"_s, u"x"_s);
    QVERIFY(!refused);
    QVERIFY(refused.Why().contains(m_path));
    // For a key the character is "=": "0=0" would read back as key "0" with a value starting with
    // "0=".
    QVERIFY(!settings.WriteSetting(u"0A1B"_s, u"0=0"_s, u"x"_s));
    QVERIFY(!QFileInfo::exists(m_path));
    const Result<> stored = settings.WriteSetting(u"0A1B"_s, u"000"_s, u"x"_s);
    QVERIFY(stored);
    QCOMPARE(stored.Why(), QString());
}

void TestSettingsWrites::updateReplacesFileOnce()
{
    const QByteArray before = "[Window]\nX=795\n[0A1B]\n000=old\n001=old\n";
    WriteBytes(m_path, before);
    const Identity identity = IdentityOf(m_path);
    // Created after the file was put in place, so that the setup is not counted.
    RenameCounter renames(Dir().path());
    QVERIFY(renames.Works());
    SettingsFile settings(m_path);

    const int count = 10000;
    // The findings leave the lambda as flags, because a failed QVERIFY inside it would only return
    // from the lambda. Both start as false, so a batch that ends early fails the checks below.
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
        // Reads inside a batch see its own pending writes, those of the nested batch included.
        sawPendingValue = settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()) == Entry(1)
            && settings.ReadSetting(u"Window"_s, u"X"_s, QString()) == u"100"_s;
        // Neither the content nor the identity has changed after some 10000 writes and a finished
        // nested batch; only the end of the outer one touches the disk.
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
    // The four are two headers and the keys X and Y. The old 000 and 001 were deleted with their
    // section, so they add no lines.
    QCOMPARE(ReadBytes(m_path).count('\n'), count + 4);

    // The same writes one by one replace the file once each.
    const Result<> one = settings.WriteSetting(u"Window"_s, u"X"_s, u"1"_s);
    QVERIFY2(one, qPrintable(one.Why()));
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s));
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s)); // unchanged: no replacement
    // One from the batch, then one each for the values 1 and 2.
    QCOMPARE(renames.RenamesTo("tonewell.ini"), 3);
    // A batch that changes nothing does not replace the file.
    QVERIFY(settings.Update([&] { (void)settings.DeleteSettingsSection(u"none"_s); }));
    QCOMPARE(renames.RenamesTo("tonewell.ini"), 3);
}

void TestSettingsWrites::updateFailureRollsBack_data()
{
    // A batch can fail at its end, when the finished text does not fit on the disk, or on the way,
    // through one write that is refused. Both must leave the file and the cache as they were.
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full at the end") << true;
    QTest::newRow("a refused key in the batch") << false;
}

void TestSettingsWrites::updateFailureRollsBack()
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
        // Relies on the 500 entries together taking more than 4096 bytes.
        if (diskFull)
            limit.emplace(4096);
        ok = settings.Update([&] {
            (void)settings.DeleteSettingsSection(u"0A1B"_s);
            for (int i = 0; i < 500; ++i) {
                (void)settings.WriteSetting(u"0A1B"_s, Key(i), Entry(i));
                // Placed in the middle, so that good writes come before and after it. The later
                // ones do not make up for it: the batch fails as a whole.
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
    // Key 002 existed in the batch alone, so finding it would mean that pending values were kept.
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"002"_s, u"none"_s), u"none"_s);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"795"_s);
}

void TestSettingsWrites::oddFilesAreRefusedWithoutHanging_data()
{
    // A kind that starts with "/" is the target of a symbolic link; the others name a file the
    // test makes itself.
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

void TestSettingsWrites::oddFilesAreRefusedWithoutHanging()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(QString, until);
    const QByteArray where = QFile::encodeName(m_path);
    if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(where.constData(), 0600), 0);
    } else if (kind == u"huge"_s) {
        WriteBytes(m_path, "[Window]\nX=1\n");
        // Grows the file to one byte over the limit without writing the data, so the row costs
        // little time and disk space.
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
        // ReadSetting() returns a plain value and has no Result to carry a reason, so the
        // complaint is looked for on standard error. The capture covers this one read.
        tw::StderrCapture capture;
        QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), u"795"_s);
        said = capture.Text();
    }
    const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"1"_s);
    // The write is refused as well. Replacing the path with a new file would have removed the link
    // or the FIFO the user put there.
    QVERIFY(!written);
    ::alarm(0);
    const QString error = written.Why();
    QVERIFY2(error.contains(m_path) && error.contains(reason), qPrintable(error));
    QVERIFY2(said.contains(reason) && said.contains(until), qPrintable(said));
    // The same reason can be asked for without reading or writing a setting.
    QVERIFY2(settings.Readable().Why().contains(reason), qPrintable(settings.Readable().Why()));
    // Left as it was.
    const QFileInfo info(m_path);
    // True for the two device rows, false for the FIFO and the large file.
    QCOMPARE(info.isSymLink(), kind.startsWith(u'/'));
    if (kind == u"huge"_s)
        QCOMPARE(info.size(), SettingsFile::MaxFileSize + 1);
}

void TestSettingsWrites::noWriteMakesAFileTooLargeToRead()
{
    // Just under the limit: one more long value would take the file over it.
    QByteArray text = "[Window]\nX=1\n[Big]\n";
    const QByteArray line = "k%1=" + QByteArray(240, 'v') + '\n';
    // Works on a copy, so the "%1" in line is there for the next round. The number has up to five
    // digits in place of the two characters of "%1", which makes a line up to 3 bytes longer than
    // line.size(); the 8 spare bytes cover that and leave room for the filler.
    for (int i = 0; text.size() + line.size() + 8 < SettingsFile::MaxFileSize; ++i)
        text += QByteArray(line).replace("%1", QByteArray::number(i));
    // A comment line of semicolons brings the text to the limit exactly, newline included.
    text += QByteArray(SettingsFile::MaxFileSize - text.size() - 1, ';') + '\n';
    QCOMPARE(text.size(), SettingsFile::MaxFileSize);
    WriteBytes(m_path, text);

    SettingsFile settings(m_path);
    // A file of exactly the limit can still be read; one byte more is refused, as the row "huge"
    // shows.
    QCOMPARE(settings.Readable().Why(), QString());
    const Result<> more = settings.WriteSetting(u"Big"_s, u"more"_s, QString(240, u'w'));
    QVERIFY(!more);
    QVERIFY2(more.Why().contains(u"it would be 16.0 MiB, more than the 16 MiB the program reads"_s),
             qPrintable(more.Why()));
    // Even the few bytes of "Y=2" are too many, and a batch is held to the same limit as a single
    // write.
    QVERIFY(!settings.Update([&] { (void)settings.WriteSetting(u"Window"_s, u"Y"_s, u"2"_s); }));
    QCOMPARE(ReadBytes(m_path), text);
    // Nothing of it was kept in the cache either, and a write that shrinks the file goes.
    QCOMPARE(settings.ReadSetting(u"Big"_s, u"more"_s, u"none"_s), u"none"_s);
    // X loses its value, so the new text is shorter than the old one and stays within the limit.
    const Result<> shrunk = settings.WriteSetting(u"Window"_s, u"X"_s, QString());
    QVERIFY2(shrunk, qPrintable(shrunk.Why()));
    QCOMPARE(settings.ReadSetting(u"Big"_s, u"k0"_s, {}), QString(240, u'v'));
}

void TestSettingsWrites::symlinkToARegularFileIsWrittenThrough()
{
    const QString real = Dir().filePath(u"real.ini"_s);
    WriteBytes(real, "[Window]\nX=1\n");
    // The settings path is now the link, and the data is in real.ini.
    QVERIFY(QFile::link(real, m_path));
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"1"_s);
    const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
    QVERIFY2(written, qPrintable(written.Why()));
    // Replacing by a rename onto the link itself would have turned it into a regular file and left
    // real.ini with the old value.
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("[Window]\nX=2\n"));
}

void TestSettingsWrites::replacementKeepsOwnerAndMode()
{
    if (::geteuid() != 0)
        QSKIP("needs root to give the file to another user");
    WriteBytes(m_path, "[Window]\nX=1\n");
    const QByteArray where = QFile::encodeName(m_path);
    const uid_t user = 65534; // nobody
    const gid_t group = 65534;
    QCOMPARE(::chown(where.constData(), user, group), 0);
    QCOMPARE(::chmod(where.constData(), 0640), 0);
    // Taken to prove later that the file was really replaced. Without that, owner and mode would
    // be unchanged simply because the old file was still there.
    const ino_t before = IdentityOf(m_path).inode;

    SettingsFile settings(m_path);
    const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
    QVERIFY2(written, qPrintable(written.Why()));
    struct stat info {};
    QCOMPARE(::stat(where.constData(), &info), 0);
    QVERIFY(info.st_ino != before); // a new file replaced it
    QCOMPARE(info.st_uid, user);
    QCOMPARE(info.st_gid, group);
    // The mask leaves out the file type bits that st_mode also carries.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=2\n"));
}

void TestSettingsWrites::readOnlyFolderIsNamedAsTheProblem()
{
    WriteBytes(m_path, "[Window]\nX=1\n");
    SettingsFile settings(m_path);
    QString error;
    {
        // Ends with the scope, so the folder can be written to again before the checks and the
        // cleanup.
        ReadOnlyDir readOnly(Dir().path());
        if (!readOnly.Works())
            QSKIP("cannot make a directory read-only here");
        // The file itself may be written, so the failure can only come from its folder. Root is
        // let through whatever the mode says.
        QVERIFY(QFileInfo(m_path).isWritable() || ::geteuid() == 0);
        const Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
        QVERIFY(!written);
        // Copied out, as the Result ends with this scope.
        error = written.Why();
    }
    QVERIFY2(error.contains(u"the folder \"%1\" is not writable"_s.arg(Dir().path())), qPrintable(error));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=1\n"));
}

QTEST_GUILESS_MAIN(TestSettingsWrites)
#include "tst_settings_writes.moc"
