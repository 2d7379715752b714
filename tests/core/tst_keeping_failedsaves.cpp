// An edit list whose save cannot be written: reported, offered again, kept through the disc
// leaving and other discs coming, and saved once the settings file can be written.

#include "support/KeptLists.h"
#include "support/PlayerFixture.h"

#include "player/Editing.h"
#include "player/Keeping.h"
#include "player/StatusPass.h"

#include "player/Disc.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::testing;

namespace {
// A player on the fixture's drive whose settings file cannot be written, not even by root (its
// directory is a regular file), until MakeWritable.
struct UnwritableSettings {
    PlayerFixture& f;
    QString blocker = f.dir.filePath(u"blocker"_s);
    bool blocked = [this] {
        QFile file(blocker);
        return file.open(QIODevice::WriteOnly);
    }();
    SettingsFile settings{blocker + u"/tonewell.ini"_s};
    Player p{f.player->S, f.device, f.window, settings, f.edl, f.dir.path()};

    bool MakeWritable() { return QFile::remove(blocker) && QDir(f.dir.path()).mkdir(u"blocker"_s); }
    void Passes(int n)
    {
        for (int i = 0; i < n; ++i) {
            f.device.Advance(200);
            StatusPass(p);
        }
    }
};
} // namespace

class TestKeepingFailedSaves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedSaveIsReportedAndOfferedAgain();
    void failedSaveWhenTheDiscLeavesKeepsTheList();
    void keptListIsOfferedAgainBeforeAnotherDiscsList();
    void listWhoseSaveFailsTwiceWaitsForItsDisc();
    void listWithNowhereToBeKeptStaysThroughFailedSaves();
    void changedDiscWhoseSaveFailsIsOfferedOnceMoreForTheNext();
};

void TestKeepingFailedSaves::failedSaveIsReportedAndOfferedAgain()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    UnwritableSettings u{f};
    QVERIFY(u.blocked);
    Player& p = u.p;
    SettingsFile& unwritable = u.settings;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();

    AskSaveEDL(p);

    QCOMPARE(f.window.questions, QStringList{AskNew});
    QCOMPARE(f.window.errors.size(), 1);
    QVERIFY2(f.window.errors[0].startsWith(Title + u'|'), qPrintable(f.window.errors[0]));
    QVERIFY2(f.window.errors[0].contains(unwritable.Path()), qPrintable(f.window.errors[0]));
    QCOMPARE(f.edl.Items().ToList(), list);
    QVERIFY(p.S.EDLChanged);

    // The next prompt offers the list again; once the place is writable it is saved.
    AskSaveEDL(p);
    QCOMPARE(f.window.questions.size(), 2);
    QCOMPARE(f.window.errors.size(), 2);

    QVERIFY(u.MakeWritable());
    AskSaveEDL(p);
    QCOMPARE(f.window.questions.size(), 3);
    QCOMPARE(f.window.errors.size(), 2);
    QCOMPARE(StoredList(unwritable.Path(), p.S.EDLDiscId), list);
}

void TestKeepingFailedSaves::failedSaveWhenTheDiscLeavesKeepsTheList()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    UnwritableSettings u{f};
    QVERIFY(u.blocked);
    Player& p = u.p;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();
    const QString id = p.S.DiscId;

    // The disc leaves; Yes, but the file cannot be written: the list is all there is of it.
    f.device.OpenDoor();
    u.Passes(2);
    QCOMPARE(f.window.questions, QStringList{AskNew});
    QCOMPARE(f.window.errors.size(), 1);
    QCOMPARE(f.edl.Items().ToList(), list);
    QVERIFY(p.S.EDLChanged);

    // The same disc back: its unsaved list stays rather than the older stored one.
    f.device.CloseDoor();
    u.Passes(1);
    QCOMPARE(p.S.Toc.TrackCount, 3);
    QCOMPARE(f.edl.Items().ToList(), list);
    QCOMPARE(f.window.questions.size(), 1);

    // Once the place is writable, the disc leaving again saves the list and empties it.
    QVERIFY(u.MakeWritable());
    f.device.OpenDoor();
    u.Passes(2); // the disc leaves: offered (saved now), emptied
    QCOMPARE(f.window.questions.size(), 2);
    QCOMPARE(StoredList(u.settings.Path(), id), list);
    QCOMPARE(f.edl.Count(), 0);
}

void TestKeepingFailedSaves::keptListIsOfferedAgainBeforeAnotherDiscsList()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    UnwritableSettings u{f};
    QVERIFY(u.blocked);
    Player& p = u.p;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();
    const QString id = p.S.DiscId;
    f.device.OpenDoor();
    u.Passes(2); // Yes, and the save fails: kept
    QCOMPARE(f.edl.Items().ToList(), list);

    // The place becomes writable; another disc goes in: the kept list is offered (and saved)
    // before the new disc's list takes its place.
    QVERIFY(u.MakeWritable());
    f.device.InsertDisc(EvenDisc(4));
    u.Passes(1);
    QCOMPARE(p.S.Toc.TrackCount, 4);
    QCOMPARE(f.window.questions.size(), 2);
    QCOMPARE(StoredList(u.settings.Path(), id), list);
    QCOMPARE(f.edl.Count(), 0);
    QCOMPARE(p.S.EDLDiscId, p.S.DiscId);
    QVERIFY(!p.S.EDLChanged);
}

void TestKeepingFailedSaves::listWhoseSaveFailsTwiceWaitsForItsDisc()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    UnwritableSettings u{f};
    QVERIFY(u.blocked);
    Player& p = u.p;
    f.window.captionBox = u"twice failed"_s;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();
    const QString id = p.S.DiscId;
    f.device.OpenDoor();
    u.Passes(2); // Yes, and the save fails: kept

    // Another disc: the kept list is offered again, and that save fails too.
    f.device.InsertDisc(EvenDisc(4));
    u.Passes(1);
    QCOMPARE(f.window.questions.size(), 2);
    QCOMPARE(f.window.errors.size(), 2);
    const QString recovery = QDir(p.S.RecoveryDir).filePath(u"unsaved-%1.ini"_s.arg(id));
    QVERIFY2(f.window.errors[1].contains(recovery), qPrintable(f.window.errors[1]));
    QVERIFY(QFile::exists(recovery));
    // The new disc has its own (empty) list; the failed one waits for its disc.
    QCOMPARE(p.S.EDLDiscId, p.S.DiscId);
    QCOMPARE(f.edl.Count(), 0);

    // The place becomes writable; the first disc comes back: its list is there, changed, and
    // the disc leaving saves it.
    QVERIFY(u.MakeWritable());
    f.device.OpenDoor();
    u.Passes(2);
    QCOMPARE(f.window.questions.size(), 2); // the new disc's list was not changed
    f.device.InsertDisc(ThreeTrackDisc());
    u.Passes(1);
    QCOMPARE(p.S.DiscId, id);
    QCOMPARE(f.edl.Items().ToList(), list);
    QVERIFY(p.S.EDLChanged);
    f.device.OpenDoor();
    u.Passes(2);
    QCOMPARE(f.window.questions.size(), 3);
    QCOMPARE(f.window.errors.size(), 2);
    QCOMPARE(StoredList(u.settings.Path(), id), list);
    QVERIFY(!QFile::exists(recovery));
}

void TestKeepingFailedSaves::listWithNowhereToBeKeptStaysThroughFailedSaves()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    UnwritableSettings u{f};
    QVERIFY(u.blocked);
    Player& p = u.p;
    // The recovery folder cannot be made either: the window holds the only copy.
    p.S.RecoveryDir = u.blocker + u"/state"_s;
    f.window.captionBox = u"only copy"_s;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();
    const QString id = p.S.DiscId;
    f.device.OpenDoor();
    u.Passes(2); // Yes, and the save fails

    // Another disc, and the save fails again: the list stays, still its disc's and changed.
    f.device.InsertDisc(EvenDisc(4));
    u.Passes(1);
    QCOMPARE(f.window.questions.size(), 2);
    QCOMPARE(f.window.errors.size(), 2);
    QCOMPARE(f.edl.Items().ToList(), list);
    QCOMPARE(p.S.EDLDiscId, id);
    QVERIFY(p.S.EDLChanged);

    // Offered until a save succeeds: here when the window closes, once the place is writable.
    QVERIFY(u.MakeWritable());
    QVERIFY(AskSaveEDL(p));
    QCOMPARE(f.window.questions.size(), 3);
    QCOMPARE(StoredList(u.settings.Path(), id), list);
    QVERIFY(StoredList(u.settings.Path(), p.S.DiscId).isEmpty());
}

void TestKeepingFailedSaves::changedDiscWhoseSaveFailsIsOfferedOnceMoreForTheNext()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    UnwritableSettings u{f};
    QVERIFY(u.blocked);
    Player& p = u.p;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();
    const QString id = p.S.DiscId;
    f.device.AddDiscFile(u"four.cue"_s, EvenDisc(4));

    // Asked before the disc goes; Yes, and the file cannot be written.
    QVERIFY(ChangeDisc(p, u"four.cue"_s));
    QCOMPARE(f.window.questions, QStringList{AskNew});
    QCOMPARE(f.window.errors.size(), 1);

    // The drive found empty asks nothing; the new disc's list waits until the kept one has
    // been offered once more (saved now).
    QVERIFY(u.MakeWritable());
    u.Passes(1);
    QCOMPARE(p.S.Toc.TrackCount, 0);
    u.Passes(1);
    QVERIFY(f.window.captionWrites.contains(u"No Disc"_s));
    QCOMPARE(p.S.Toc.TrackCount, 4);
    QCOMPARE(f.window.questions, (QStringList{AskNew, AskNew}));
    QCOMPARE(StoredList(u.settings.Path(), id), list);
    QCOMPARE(p.S.EDLDiscId, p.S.DiscId);
    QCOMPARE(f.edl.Count(), 0);
}

QTEST_GUILESS_MAIN(TestKeepingFailedSaves)
#include "tst_keeping_failedsaves.moc"
