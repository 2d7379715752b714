// Every disc's passages: where each disc was found is remembered when it is read (and survives a
// damaged file); the passages of every disc's section are read as the window loads a list; the
// command line prints them as lines or JSON; and a passage of another disc, chosen from the
// list, asks the usual save question, changes the disc and plays the passage once it is read,
// or says which disc is missing.

#include "PlayerFixture.h"

#include "app/Controller.h"
#include "app/PassageCommands.h"
#include "editlist/AllPassages.h"
#include "editlist/Entry.h"
#include "editlist/StoredList.h"
#include "player/Disc.h"
#include "player/Passages.h"
#include "settings/DiscPlaces.h"
#include "settings/ProfileFormat.h"
#include "types/DiscId.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

QString IdOf(const SimulatedDisc& disc)
{
    return DiscIdOf(disc.Length, TrackSum(disc.TrackStarts));
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An empty file standing for a disc image: the device is told what it holds.
QString MakeImage(PlayerFixture& f, const QString& name, const SimulatedDisc& disc)
{
    const QString path = f.dir.filePath(name);
    WriteBytes(path, "image");
    f.device.AddDiscFile(path, disc);
    return path;
}

void Tick(PlayerFixture& f)
{
    f.device.Advance(200);
    f.device.RaiseStatusUpdate();
    QCoreApplication::processEvents();
}

} // namespace

class TestPassages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDiscReadIsRememberedWithItsTitleAcrossRuns();
    void aDamagedPlacesFileIsIgnoredAndStartedAfresh_data();
    void aDamagedPlacesFileIsIgnoredAndStartedAfresh();
    void everyDiscsEntriesAreReadAsTheWindowLoadsThem();
    void theCommandLinePrintsLinesOrJson_data();
    void theCommandLinePrintsLinesOrJson();
    void aPassageOfAnotherDiscAsksSavesChangesAndPlays();
    void aPassageOfTheDiscInTheWindowPlaysAtOnce();
    void aDiscThatCannotBeFoundIsNamed_data();
    void aDiscThatCannotBeFoundIsNamed();
    void anotherDiscReadInsteadIsTold();
};

void TestPassages::aDiscReadIsRememberedWithItsTitleAcrossRuns()
{
    PlayerFixture f;
    const QString album = MakeImage(f, u"album.cue"_s, ThreeTrackDisc());
    f.player->S.DiscSource = album;
    DiscMetadata meta;
    meta.Title = u"Kind of Teal"_s;
    meta.Performer = u"The Quartet"_s;
    f.device.SetDiscMetadata(meta);
    f.OpenWith(ThreeTrackDisc());

    // A second run reads another disc, named relatively: the first disc stays remembered.
    const QString other = MakeImage(f, u"other.cue"_s, EvenDisc(4));
    QDir::setCurrent(f.dir.path());
    {
        FakeWindow window;
        EditList edl;
        SimulatedDevice device;
        Player second{{}, device, window, *f.settings, edl, f.dir.path()};
        second.S.DiscPlacesFile = f.player->S.DiscPlacesFile;
        second.S.DiscSource = u"other.cue"_s;
        device.InsertDisc(EvenDisc(4));
        device.Command(DeviceCommand::Open);
        second.S.Loaded = true;
        ReadTOC(second);
    }

    const QHash<QString, DiscPlace> places = ReadDiscPlaces(f.player->S.DiscPlacesFile);
    QCOMPARE(places.size(), 2);
    QCOMPARE(places.value(IdOf(ThreeTrackDisc())), (DiscPlace{album, u"Kind of Teal"_s, u"The Quartet"_s}));
    QCOMPARE(places.value(IdOf(EvenDisc(4))).Source, other);
    QCOMPARE(places.value(IdOf(EvenDisc(4))).Title, QString());
    // tonewell.ini has nothing of it.
    QVERIFY(!f.SettingsText().contains(u"Source"_s));
}

void TestPassages::aDamagedPlacesFileIsIgnoredAndStartedAfresh_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("placesRead");
    static const char garbage[] = "\x00\xff\xfe[\x01\x02]\n\x7f=\x80\n";
    QTest::newRow("binary garbage") << QByteArray(garbage, sizeof garbage - 1) << 0;
    QTest::newRow("a section without its source") << QByteArray("[ABC]\nTitle=Lost\n") << 0;
    QTest::newRow("cut in the middle of a line") << QByteArray("[ABC]\nSource=/discs/a.cue\nTi") << 1;
    QTest::newRow("larger than is read") << QByteArray(MaxDiscPlacesFileSize + 1, '[') << 0;
}

void TestPassages::aDamagedPlacesFileIsIgnoredAndStartedAfresh()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, placesRead);
    PlayerFixture f;
    const QString path = f.player->S.DiscPlacesFile;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    WriteBytes(path, bytes);
    QCOMPARE(ReadDiscPlaces(path).size(), placesRead);

    f.player->S.DiscSource = MakeImage(f, u"album.cue"_s, ThreeTrackDisc());
    f.OpenWith(ThreeTrackDisc());
    const QHash<QString, DiscPlace> places = ReadDiscPlaces(path);
    QCOMPARE(places.value(IdOf(ThreeTrackDisc())).Source, f.dir.filePath(u"album.cue"_s));
    QCOMPARE(places.size(), placesRead + 1);
    QCOMPARE(f.edl.Items().ToList(), QStringList()); // the disc plays on as ever
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
}

void TestPassages::everyDiscsEntriesAreReadAsTheWindowLoadsThem()
{
    // Two discs, the program's own sections between them, a caption with a tab and quotes, an
    // entry list with a gap (what follows it is not read), and a disc with no known place.
    const QByteArray ini = "[Window]\nX=100\n"
                           "[2A30B]\n"
                           "000=[01] 00:01.0 - [01] 00:05.0     plain\n"
                           "001=[02] 01:00.0 - [03] 00:02.5 L  \"quoted\"\ttabbed\n"
                           "003=[03] 00:00.0 - [03] 00:01.0     after a gap\n"
                           "[Sound]\nVolume=50\n"
                           "[927C0F1]\n"
                           "000=\"[01] 00:00.0 - [01] 00:02.0 L  \"\n"
                           "[not a disc]\n000=[01] 00:00.0 - [01] 00:02.0     no\n";
    QHash<QString, DiscPlace> places;
    places.insert(u"2A30B"_s, DiscPlace{u"/discs/a.cue"_s, u"Album A"_s, u"Band"_s});
    const std::vector<Passage> all = ReadAllPassages(ProfileDocument::Parse(ini), places);

    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(all[0].DiscId, u"2A30B"_s);
    QCOMPARE(all[0].Title, u"Album A"_s);
    QCOMPARE(all[0].Track, 1);
    QCOMPARE(all[0].Start, u"[01] 00:01.0"_s);
    QCOMPARE(all[0].End, u"[01] 00:05.0"_s);
    QVERIFY(!all[0].Looped);
    QCOMPARE(all[0].Caption, u"plain"_s);
    QCOMPARE(all[1].Track, 2);
    QCOMPARE(all[1].End, u"[03] 00:02.5"_s);
    QVERIFY(all[1].Looped);
    QCOMPARE(all[1].Caption, u"\"quoted\"\ttabbed"_s);
    QCOMPARE(all[1].Entry, u"[02] 01:00.0 - [03] 00:02.5 L  \"quoted\"\ttabbed"_s);
    // A value in quotes keeps what the quotes hold; a disc with no place goes by its id.
    QCOMPARE(all[2].DiscId, u"927C0F1"_s);
    QCOMPARE(all[2].Entry, u"[01] 00:00.0 - [01] 00:02.0 L  "_s);
    QCOMPARE(all[2].Caption, QString());
    QCOMPARE(all[2].DiscName(), u"927C0F1"_s);
    QVERIFY(all[2].Looped);
}

void TestPassages::theCommandLinePrintsLinesOrJson_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("nothing stored") << QByteArray("[Window]\nX=1\n") << QStringList();
    QTest::newRow("a looped passage with a title")
        << QByteArray("[2A30B]\n000=[02] 01:00.0 - [02] 01:02.5 L  Solo\n")
        << QStringList{u"2A30B\tAlbum \"A\"\t[02] 01:00.0\t[02] 01:02.5\tL\tSolo"_s};
    // A tab in a caption would make a seventh field: it is printed as a space.
    QTest::newRow("a tab in the caption, a disc without a title")
        << QByteArray("[2A30B]\n000=[01] 00:01.0 - [01] 00:05.0     one\ttwo\n[F00D]\n000=[01] 00:00.0 - [01] 00:01.0     x\n")
        << QStringList{u"2A30B\tAlbum \"A\"\t[01] 00:01.0\t[01] 00:05.0\t\tone two"_s,
                       u"F00D\t\t[01] 00:00.0\t[01] 00:01.0\t\tx"_s};
}

void TestPassages::theCommandLinePrintsLinesOrJson()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    WriteBytes(dir.filePath(u"tonewell.ini"_s), ini);
    const QString placesFile = dir.filePath(u"discs.ini"_s);
    QVERIFY(RememberDiscPlace(placesFile, u"2A30B"_s, DiscPlace{u"/d/a.cue"_s, u"Album \"A\""_s, {}}));
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));

    const CommandOutcome text = ListPassages(settings, placesFile, false);
    QCOMPARE(text.Status, 0);
    QCOMPARE(text.Err, QString());
    QStringList printed = text.Out.split(u'\n');
    QCOMPARE(printed.takeLast(), QString()); // every line ends in a line end
    QCOMPARE(printed, lines);
    for (const QString& line : printed)
        QCOMPARE(line.count(u'\t'), 5);

    // The same passages as JSON, the caption's tab kept.
    const CommandOutcome json = ListPassages(settings, placesFile, true);
    QCOMPARE(json.Status, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.Out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(doc.isArray());
    const QJsonArray array = doc.array();
    QCOMPARE(array.size(), lines.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject o = array[i].toObject();
        QCOMPARE(o.keys(), (QStringList{u"caption"_s, u"disc"_s, u"end"_s, u"loop"_s, u"start"_s, u"title"_s}));
        const QStringList fields = lines[i].split(u'\t');
        QCOMPARE(o[u"disc"_s].toString(), fields[0]);
        QCOMPARE(o[u"title"_s].toString(), fields[1]);
        QCOMPARE(o[u"start"_s].toString(), fields[2]);
        QCOMPARE(o[u"end"_s].toString(), fields[3]);
        QCOMPARE(o[u"loop"_s].toBool(), fields[4] == u"L"_s);
        QCOMPARE(o[u"caption"_s].toString(), QString(fields[5]).replace(u"one two"_s, u"one\ttwo"_s));
    }
}

void TestPassages::aPassageOfAnotherDiscAsksSavesChangesAndPlays()
{
    PlayerFixture f;
    Controller controller(*f.player);
    const QString album = MakeImage(f, u"album.cue"_s, ThreeTrackDisc());
    const QString other = MakeImage(f, u"other.cue"_s, EvenDisc(4));
    const QString otherId = IdOf(EvenDisc(4));
    // The other disc was read once and has a list: its third entry is the one to play.
    const QStringList stored = {u"[01] 00:05.0 - [01] 00:08.0     intro"_s,
                                u"[02] 00:10.0 - [02] 00:20.0 L  chorus"_s,
                                u"[03] 01:00.0 - [03] 01:30.0     bridge"_s};
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY(f.settings->WriteSetting(otherId, EntryKey(i), stored[i]));
    QVERIFY(RememberDiscPlace(f.player->S.DiscPlacesFile, otherId, DiscPlace{other, u"Other"_s, {}}));

    controller.SetDiscInDrive(album);
    f.OpenWith(ThreeTrackDisc());
    f.edl.Add(u"[01] 00:00.0 - [01] 00:05.0     changed"_s);
    f.player->S.EDLChanged = true;

    const std::vector<Passage> offered = [&] {
        f.window.passageAnswer = std::nullopt;
        controller.Handle(Chosen{{Op::AllPassages}});
        return f.window.passagesOffered;
    }();
    QCOMPARE(offered.size(), size_t(3));
    QCOMPARE(f.window.questions, QStringList()); // closed without a choice: nothing asked

    f.window.passageAnswer = offered[1];
    f.device.Log.clear();
    controller.Handle(Chosen{{Op::AllPassages}});
    // The list in the window is offered for saving before its disc goes (Yes: it is saved).
    QCOMPARE(f.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
    QCOMPARE(ReadStoredList(*f.settings, IdOf(ThreeTrackDisc())).At(0), u"[01] 00:00.0 - [01] 00:05.0     changed"_s);
    QVERIFY(f.device.Log.isEmpty());
    for (int i = 0; i < 10 && controller.ChangingDisc(); ++i)
        Tick(f);
    QVERIFY(!controller.ChangingDisc());

    // The other disc is in, its list loaded, the chosen entry selected and played from its start.
    QCOMPARE(f.player->S.DiscId, otherId);
    QCOMPARE(f.edl.Items().ToList(), stored);
    QCOMPARE(f.edl.SelectedIndex(), 1);
    const TimeMs start = 182000 + 10000;
    QCOMPARE(f.player->S.StartMark, start);
    QCOMPARE(f.player->S.EndMark, 182000 + 20000);
    QVERIFY(f.player->S.Looping);
    QCOMPARE(f.device.Log.mid(f.device.Log.indexOf(u"To %1"_s.arg(start)), 3),
             (QStringList{u"To %1"_s.arg(start), u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    QVERIFY(!f.player->S.PendingPassage);
    QCOMPARE(f.window.errors, QStringList());
}

void TestPassages::aPassageOfTheDiscInTheWindowPlaysAtOnce()
{
    PlayerFixture f;
    Controller controller(*f.player);
    const QString id = IdOf(ThreeTrackDisc());
    QVERIFY(f.settings->WriteSetting(id, EntryKey(0), u"[02] 00:10.0 - [02] 00:20.0     verse"_s));
    f.OpenWith(ThreeTrackDisc());
    std::vector<Passage> all = ReadAllPassages(f.settings->Document(), {});
    QCOMPARE(all.size(), size_t(1));
    // Deleted from the list in the window, not yet saved: it still plays, from its own times.
    f.edl.Clear();
    f.window.passageAnswer = all[0];
    controller.Handle(Chosen{{Op::AllPassages}});
    QCOMPARE(f.window.questions, QStringList());
    QVERIFY(!controller.ChangingDisc());
    QCOMPARE(f.player->S.StartMark, 185000 + 10000);
    QCOMPARE(f.device.Log.mid(f.device.Log.size() - 3),
             (QStringList{u"To 195000"_s, u"Seek"_s, u"Play"_s}));
}

void TestPassages::aDiscThatCannotBeFoundIsNamed_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("words");
    QTest::newRow("moved away") << true << u"\u201CGone Album\u201D (disc %1) is no longer where it was found"_s;
    QTest::newRow("never seen where") << false << u"Where \u201CGone Album\u201D (disc %1) is kept is not known"_s;
}

void TestPassages::aDiscThatCannotBeFoundIsNamed()
{
    QFETCH(bool, known);
    QFETCH(QString, words);
    PlayerFixture f;
    Controller controller(*f.player);
    const QString goneId = IdOf(EvenDisc(5));
    if (known)
        QVERIFY(RememberDiscPlace(f.player->S.DiscPlacesFile, goneId,
                                  DiscPlace{f.dir.filePath(u"moved.cue"_s), u"Gone Album"_s, {}}));
    f.OpenWith(ThreeTrackDisc());
    f.edl.Add(u"[01] 00:00.0 - [01] 00:05.0     changed"_s);
    f.player->S.EDLChanged = true;
    f.device.Log.clear();

    Passage gone;
    gone.DiscId = goneId;
    gone.Title = u"Gone Album"_s;
    gone.Entry = u"[01] 00:00.0 - [01] 00:05.0     x"_s;
    f.window.passageAnswer = gone;
    controller.Handle(Chosen{{Op::AllPassages}});

    QCOMPARE(f.window.errors.size(), 1);
    QVERIFY2(f.window.errors[0].contains(words.arg(goneId)), qPrintable(f.window.errors[0]));
    // Nothing asked, nothing changed: the disc in the window and its changed list stay.
    QCOMPARE(f.window.questions, QStringList());
    QVERIFY(!controller.ChangingDisc());
    QVERIFY(f.player->S.EDLChanged);
    QCOMPARE(f.device.Log, QStringList());
    QVERIFY(!f.player->S.PendingPassage);
}

void TestPassages::anotherDiscReadInsteadIsTold()
{
    PlayerFixture f;
    Passage wanted;
    wanted.DiscId = IdOf(EvenDisc(5));
    wanted.Title = u"Wanted"_s;
    wanted.Entry = u"[01] 00:00.0 - [01] 00:05.0     x"_s;
    f.player->S.PendingPassage = wanted;
    f.OpenWith(ThreeTrackDisc()); // someone put another disc in meanwhile
    QCOMPARE(f.window.errors,
             QStringList{u"CD Player|The disc read is not \u201CWanted\u201D (disc %1), so its passage was not played."_s.arg(wanted.DiscId)});
    QVERIFY(!f.player->S.PendingPassage);
    QCOMPARE(f.device.Mode(), int(ModeStopped));
}

QTEST_GUILESS_MAIN(TestPassages)
#include "tst_passages.moc"
