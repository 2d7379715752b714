// The file toolkit: what is read and what is refused, what a replace keeps, and the folder lock.

#include "files/FileKind.h"
#include "files/FolderLock.h"
#include "files/ReadFile.h"
#include "files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// Checks reading, replacing and locking against real files in a temporary folder that each test,
// and each row of the table test, gets afresh. The table test has Make put one kind of thing at
// m_path, then compares the reasons given by the read check and the write check with the row's
// texts, an empty text meaning success. The other tests arrange the disk themselves, call
// ReplaceFile or FolderLock, and look at the outcome through system calls. The alarm and the file
// size limit belong to the whole process, so they are put back before the next test can meet them.
constexpr qint64 Cap = 1024 * 1024;

// A failed check in here returns from this helper only: the test is marked as failed, but its
// caller carries on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An unreadable file gives a marker text, so that a comparison cannot mistake it for an empty
// file.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// stat follows links, so a link gives its target's inode; 0 means that stat failed.
ino_t InodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before each test function and each data row, and cleanup after it, even
    // when a check has failed.
    void init();
    void cleanup();

    void whatIsReadAndWhatIsRefused_data();
    void whatIsReadAndWhatIsRefused();
    void replaceKeepsModeAndOwner();
    void replaceThroughALinkKeepsTheLink();
    void failedReplaceLeavesTheFileAndNoTemporary();
    void lockIsRefusedWhileAnotherHoldsIt();

private:
    // Makes what a row names at m_path; a dangling link points at "gone" in the same folder.
    void Make(const QString& kind);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Only a name inside m_dir: init creates nothing there.
    QString m_path;
};

void TestFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"file"_s);
}

void TestFiles::cleanup()
{
    ::alarm(0);
    // Destroying the QTemporaryDir deletes the folder with all that the test left in it.
    m_dir.reset();
}

// "missing" matches no branch, so nothing is made and m_path stays free.
void TestFiles::Make(const QString& kind)
{
    const QByteArray where = QFile::encodeName(m_path);
    if (kind == u"regular file"_s) {
        WriteBytes(m_path, "abc\n");
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(m_path));
    } else if (kind == u"FIFO"_s) {
        QCOMPARE(::mkfifo(where.constData(), 0600), 0);
    } else if (kind == u"socket"_s) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Strictly less keeps room for the ending zero, which the {} above has already put there.
        // On Linux sun_path has 108 bytes, so the path may take up to 107.
        QVERIFY(size_t(where.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, where.constData(), size_t(where.size()));
        // bind makes the name on disk, and it stays there after the descriptor is closed.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    } else if (kind == u"/dev/null"_s) {
        // A link is enough, as making a device node needs root. The row expects the device behind
        // the link to be reported.
        QVERIFY(QFile::link(u"/dev/null"_s, m_path));
    } else if (kind == u"link to a regular file"_s) {
        WriteBytes(m_dir->filePath(u"real"_s), "abc\n");
        QVERIFY(QFile::link(m_dir->filePath(u"real"_s), m_path));
    } else if (kind == u"dangling link"_s) {
        QVERIFY(QFile::link(m_dir->filePath(u"gone"_s), m_path));
    } else if (kind == u"at the cap"_s || kind == u"over the cap"_s) {
        WriteBytes(m_path, {});
        // Growing an empty file this way fills it with zero bytes: 1048576 at the cap, 1048577
        // over it.
        QCOMPARE(::truncate(where.constData(), kind == u"at the cap"_s ? Cap : Cap + 1), 0);
    }
}

void TestFiles::whatIsReadAndWhatIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("readWhy");  // empty: read
    QTest::addColumn<QString>("writeWhy"); // empty: may be replaced or made
    // %1 is filled in by the test function, because Qt Test collects the rows before init has made
    // the folder.
    const QString gone = u"it is a link to %1, which does not exist"_s;

    QTest::newRow("regular file") << u"regular file"_s << u""_s << u""_s;
    QTest::newRow("missing") << u"missing"_s << u"there is no such file"_s << u""_s;
    QTest::newRow("folder") << u"folder"_s << u"it is a folder, not a regular file"_s
                            << u"it is a folder, not a regular file"_s;
    QTest::newRow("FIFO") << u"FIFO"_s << u"it is a FIFO (named pipe), not a regular file"_s
                          << u"it is a FIFO (named pipe), not a regular file"_s;
    QTest::newRow("socket") << u"socket"_s << u"it is a socket, not a regular file"_s
                            << u"it is a socket, not a regular file"_s;
    QTest::newRow("/dev/null") << u"/dev/null"_s << u"it is a character device, not a regular file"_s
                               << u"it is a character device, not a regular file"_s;
    QTest::newRow("link to a regular file") << u"link to a regular file"_s << u""_s << u""_s;
    QTest::newRow("dangling link") << u"dangling link"_s << gone << gone;
    QTest::newRow("at the cap") << u"at the cap"_s << u""_s << u""_s;
    // The size limit applies to reading only; a file this large may still be replaced.
    QTest::newRow("over the cap") << u"over the cap"_s << u"it is larger than 1 MiB"_s << u""_s;
}

void TestFiles::whatIsReadAndWhatIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, readWhy);
    QFETCH(QString, writeWhy);
    Make(kind);
    readWhy.replace(u"%1"_s, m_dir->filePath(u"gone"_s));
    writeWhy.replace(u"%1"_s, m_dir->filePath(u"gone"_s));

    // A FIFO opened for reading waits for a writer for ever: this ends the program instead.
    ::alarm(20);
    const Result<QByteArray> read = ReadRegularFile(m_path, Cap);
    ::alarm(0);
    QCOMPARE(read.Why(), readWhy);
    if (read) {
        // "at the cap" is the one such row that gets here, as "over the cap" is refused; its
        // content is the zeros Make left.
        const QByteArray expected = kind.endsWith(u"cap"_s) ? QByteArray(Cap, '\0') : QByteArray("abc\n");
        QCOMPARE(*read, expected);
    }
    QCOMPARE(RegularFileOrNewName(m_path).Why(), writeWhy);
}

void TestFiles::replaceKeepsModeAndOwner()
{
    WriteBytes(m_path, "old\n");
    const QByteArray where = QFile::encodeName(m_path);
    QCOMPARE(::chmod(where.constData(), 0640), 0);
    // Only root may give a file to another user; as anyone else the owner part is not run.
    const bool root = ::geteuid() == 0;
    const uid_t user = 65534; // nobody
    const gid_t group = 65534;
    if (root)
        QCOMPARE(::chown(where.constData(), user, group), 0);
    const ino_t before = InodeOf(m_path);

    const Result<> replaced = ReplaceFile(m_path, "new\n");
    QVERIFY2(replaced, qPrintable(replaced.Why()));
    struct stat info {};
    QCOMPARE(::stat(where.constData(), &info), 0);
    QVERIFY(info.st_ino != before); // a new file was renamed over it
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(info.st_uid, user);
        QCOMPARE(info.st_gid, group);
    }
    QCOMPARE(ReadBytes(m_path), QByteArray("new\n"));
    // Hidden files are listed too, so a temporary with a leading dot would show up.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"file"_s});
}

void TestFiles::replaceThroughALinkKeepsTheLink()
{
    const QString real = m_dir->filePath(u"real"_s);
    WriteBytes(real, "old\n");
    QVERIFY(QFile::link(real, m_path));
    // Compared in canonical form, since the temporary folder's own path may run through a link.
    QCOMPARE(ReplacedFile(m_path), QFileInfo(real).canonicalFilePath());

    const Result<> replaced = ReplaceFile(m_path, "new\n");
    QVERIFY2(replaced, qPrintable(replaced.Why()));
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("new\n"));
}

void TestFiles::failedReplaceLeavesTheFileAndNoTemporary()
{
    // The folder goes after the path was chosen: nowhere to make the new file.
    const QString folder = m_dir->filePath(u"sub"_s);
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + u"/file"_s;
    QVERIFY(QDir(folder).removeRecursively());
    const Result<> missing = ReplaceFile(path, "new\n");
    QCOMPARE(missing.Why(), u"cannot make a new file in the folder \"%1\" (%2)"_s.arg(folder, qt_error_string(ENOENT)));

    // A write that the disk cannot hold: the old file stays and nothing is left beside it.
    WriteBytes(m_path, "old\n");
    rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit drops, so it can be raised again without privileges. The new text has 14
    // bytes and cannot fit in 2.
    small.rlim_cur = 2;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which would end the program; with the signal ignored,
    // the write fails with EFBIG instead.
    const Result<> full = ReplaceFile(m_path, "a longer text\n");
    // Restored before the checks, because a failing one returns at once and would leave the limit
    // on the tests that follow.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    QVERIFY(!full);
    QCOMPARE(full.Why(), qt_error_string(EFBIG));
    QCOMPARE(ReadBytes(m_path), QByteArray("old\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"file"_s});
}

void TestFiles::lockIsRefusedWhileAnotherHoldsIt()
{
    // Another holder: a descriptor of its own, as another process has.
    const int held = ::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(held >= 0);
    // flock locks belong to the open file description, so this one conflicts with a lock taken
    // through another open, even within one process.
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        FolderLock lock;
        const Result<> busy = lock.Acquire(m_dir->path(), 50);
        QCOMPARE(busy.Why(), u"another process has been saving it for more than 50 ms (it holds the lock on "
                             u"the folder \"%1\"); try again"_s.arg(m_dir->path()));
        QVERIFY(!lock.Held());
    }
    ::close(held);

    // Closing the only descriptor released the other lock, so the folder can be taken now.
    FolderLock lock;
    QVERIFY(lock.Acquire(m_dir->path(), 50));
    QVERIFY(lock.Held());
    // Held: the next writer waits for it.
    FolderLock second;
    QVERIFY(!second.Acquire(m_dir->path(), 10));

    // A folder not there yet has nothing to lock, and the write goes on.
    FolderLock none;
    QVERIFY(none.Acquire(m_dir->filePath(u"not yet"_s), 50));
    // Success from Acquire does not by itself mean that a lock is held; Held tells the two cases
    // apart.
    QVERIFY(!none.Held());
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
