// The player's rules in disc time while the device plays slower or faster than normal: a loop
// repeats from its start mark after the passage's length of disc, the right-button preview plays
// two seconds of disc, JUMP goes back three seconds of disc. On the simulated device, which moves
// disc time by the wall time times the speed.

#include "PlayerFixture.h"

#include "player/Seeking.h"
#include "player/Transport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
constexpr double StripWidth = 3555; // twips
double CellX(int cell)
{
    return (cell + 0.5) * StripWidth / TransportCells;
}
constexpr int PassMs = 200; // what PlayerFixture::Pass moves the clock on by
} // namespace

class TestPlaySpeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loopRepeatsFromItsStartMark_data();
    void loopRepeatsFromItsStartMark();
    void previewPlaysTwoSecondsOfDisc_data();
    void previewPlaysTwoSecondsOfDisc();
    void jumpGoesBackThreeSecondsOfDisc_data();
    void jumpGoesBackThreeSecondsOfDisc();
};

void TestPlaySpeed::loopRepeatsFromItsStartMark_data()
{
    QTest::addColumn<int>("speed");
    QTest::newRow("50 %") << 50;
    QTest::newRow("125 %") << 125;
    QTest::newRow("200 %") << 200;
}

void TestPlaySpeed::loopRepeatsFromItsStartMark()
{
    QFETCH(int, speed);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    QVERIFY(f.device.SetSpeed(speed));
    PlayFrom(*f.player, 100000);
    const int passes = 4000 / (PassMs * speed / 100); // four seconds of disc
    f.Pass(passes);
    QCOMPARE(f.device.Position(), 104000);
    ButtonsMouseDown(*f.player, 1, 0, CellX(2), StripWidth); // LOOP 100000 .. 104000
    QCOMPARE(f.player->S.StartMark, 100000);
    QCOMPARE(f.player->S.EndMark, 104000);

    // Every repeat begins at the start mark, and the passage between takes four seconds of
    // disc: as many passes as the speed makes of them, give or take the pass that wraps.
    QList<int> wraps;
    TimeMs last = f.device.Position();
    for (int i = 1; i <= 4 * passes; ++i) {
        f.Pass();
        const TimeMs now = f.device.Position();
        QVERIFY2(now >= 100000 && now <= 104000 + PassMs * speed / 100,
                 qPrintable(QString::number(now)));
        if (now < last) {
            QCOMPARE(now, 100000);
            wraps.append(i);
        }
        last = now;
    }
    QVERIFY2(wraps.size() >= 3, qPrintable(QString::number(wraps.size())));
    for (int k = 1; k < wraps.size(); ++k)
        QVERIFY2(std::abs(wraps[k] - wraps[k - 1] - passes) <= 1,
                 qPrintable(u"%1 passes between repeats, not %2"_s.arg(wraps[k] - wraps[k - 1]).arg(passes)));
    QCOMPARE(f.device.Mode(), int(ModePlaying));
}

void TestPlaySpeed::previewPlaysTwoSecondsOfDisc_data()
{
    QTest::addColumn<int>("speed");
    QTest::newRow("50 %") << 50;
    QTest::newRow("200 %") << 200;
}

void TestPlaySpeed::previewPlaysTwoSecondsOfDisc()
{
    QFETCH(int, speed);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    QVERIFY(f.device.SetSpeed(speed));
    RulerMouseDown(*f.player, 2, 0, 5000); // end mark at 300000, play from 298000
    QCOMPARE(f.device.Position(), 298000);
    const int passes = 2000 / (PassMs * speed / 100);
    f.Pass(passes); // reaches 300000, does not pass it
    QCOMPARE(f.device.Position(), 300000);
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    f.Pass();
    QCOMPARE(f.device.Mode(), int(ModePaused));
    QCOMPARE(f.player->S.CaptionSuffix, u" - Paused"_s);
}

void TestPlaySpeed::jumpGoesBackThreeSecondsOfDisc_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("looping");
    QTest::newRow("50 %") << 50 << false;
    QTest::newRow("200 %") << 200 << false;
    QTest::newRow("50 %, looping") << 50 << true;
}

void TestPlaySpeed::jumpGoesBackThreeSecondsOfDisc()
{
    QFETCH(int, speed);
    QFETCH(bool, looping);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    QVERIFY(f.device.SetSpeed(speed));
    PlayFrom(*f.player, 100000);
    f.Pass(10000 / (PassMs * speed / 100)); // ten seconds of disc
    QCOMPARE(f.device.Position(), 110000);
    if (looping)
        ButtonsMouseDown(*f.player, 1, 0, CellX(2), StripWidth); // LOOP 100000 .. 110000, from 100000
    const TimeMs from = f.device.Position();
    f.device.Log.clear();
    ButtonsMouseDown(*f.player, 1, 0, CellX(1), StripWidth); // JUMP
    QCOMPARE(f.device.Log, (QStringList{u"To "_s + QString::number(from - 3000), u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.device.Position(), from - 3000);
    // and plays on at the speed from there
    f.Pass(5);
    QCOMPARE(f.device.Position(), from - 3000 + 5 * PassMs * speed / 100);
}

QTEST_GUILESS_MAIN(TestPlaySpeed)
#include "tst_playspeed.moc"
