// The entry layout read back by position: the caption and the loop flag of well-formed and
// hand-edited texts.

#include "editlist/Entry.h"
#include "settings/SettingsFile.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

class TestEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void makeEntryLaysOutColumns_data();
    void makeEntryLaysOutColumns();
    void entryCaptionReadsByPosition_data();
    void entryCaptionReadsByPosition();
    void longestCaptionFitsOneSettingsValue();
};

void TestEntry::makeEntryLaysOutColumns_data()
{
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");

    QTest::newRow("looped") << true << u"Solo"_s << u"[02] 01:15.3 - [02] 02:00.0 L  Solo"_s;
    QTest::newRow("not looped") << false << u"Solo"_s << u"[02] 01:15.3 - [02] 02:00.0     Solo"_s;
    QTest::newRow("looped, empty caption") << true << QString() << u"[02] 01:15.3 - [02] 02:00.0 L  "_s;
    QTest::newRow("not looped, empty caption") << false << QString()
                                               << u"[02] 01:15.3 - [02] 02:00.0     "_s;
}

void TestEntry::makeEntryLaysOutColumns()
{
    QFETCH(bool, looping);
    QFETCH(QString, caption);
    QFETCH(QString, expected);

    const QString entry = MakeEntry(u"[02] 01:15.3"_s, u"[02] 02:00.0"_s, looping, caption);
    QCOMPARE(entry, expected);
    QCOMPARE(EntryStartText(entry), u"[02] 01:15.3");
    QCOMPARE(EntryEndText(entry), u"[02] 02:00.0");
    QCOMPARE(EntryTimes(entry), u"[02] 01:15.3 - [02] 02:00.0");
    QCOMPARE(EntryIsLooped(entry), looping);
    QCOMPARE(EntryCaption(entry), caption);
}

void TestEntry::entryCaptionReadsByPosition_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("looped");
    QTest::addColumn<QString>("caption");

    QTest::newRow("leading spaces kept") << u"[01] 00:00.0 - [01] 00:10.0       two"_s << false
                                         << u"  two"_s;
    QTest::newRow("looped caption starts a column earlier")
        << u"[01] 00:00.0 - [01] 00:10.0 L  F3"_s << true << u"F3"_s;
    QTest::newRow("caption that begins with L is not a flag")
        << u"[01] 00:00.0 - [01] 00:10.0     Lx"_s << false << u"Lx"_s;
    // Hand-edited settings files: shorter texts read without failing.
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("times only") << u"[01] 00:00.0 - [01] 00:10.0"_s << false << QString();
    QTest::newRow("flag cut short") << u"[01] 00:00.0 - [01] 00:10.0 L"_s << true << QString();
}

void TestEntry::entryCaptionReadsByPosition()
{
    QFETCH(QString, entry);
    QFETCH(bool, looped);
    QFETCH(QString, caption);

    QCOMPARE(EntryIsLooped(entry), looped);
    QCOMPARE(EntryCaption(entry), caption);
}

void TestEntry::longestCaptionFitsOneSettingsValue()
{
    const QString caption(MaxCaptionLength(), u'x');
    for (bool looping : {false, true}) {
        const QString entry = MakeEntry(u"[01] 00:00.0"_s, u"[01] 00:10.0"_s, looping, caption);
        QVERIFY(entry.size() <= SettingsFile::MaxValueLength);
        QCOMPARE(EntryCaption(entry), caption);
    }
    // Not looped is the longer layout: one more character would no longer fit.
    QCOMPARE(32 + MaxCaptionLength(), SettingsFile::MaxValueLength);
}

QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
