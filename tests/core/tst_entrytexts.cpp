// A list's texts held as UTF-8 places: the order kept on bytes is the order kept on QStrings,
// copies never see each other's changes, and a list read from the settings file keeps its texts
// in the file's own bytes without losing them when the file is replaced.

#include "editlist/EditList.h"
#include "editlist/EntryTexts.h"
#include "editlist/StoredList.h"
#include "settings/SettingsFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using tw::EditList;
using tw::EntryTexts;

class TestEntryTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void orderOnBytesIsOrderOnText_data();
    void orderOnBytesIsOrderOnText();
    void copiesKeepTheirOwnTexts();
    void readListLivesInTheFileBytes();
};

void TestEntryTexts::orderOnBytesIsOrderOnText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("equal") << u"[01] 00:01.0 x"_s << u"[01] 00:01.0 x"_s;
    QTest::newRow("case only") << u"abc"_s << u"ABC"_s;
    QTest::newRow("case, then a difference") << u"aBc1"_s << u"AbC0"_s;
    QTest::newRow("prefix") << u"intro"_s << u"Intro 2"_s;
    QTest::newRow("letters around the upper case block") << u"_"_s << u"A"_s; // '_' sits between 'Z' and 'a'
    QTest::newRow("brackets and digits") << u"[10]"_s << u"[09]"_s;
    QTest::newRow("beyond ASCII after a difference") << u"a\u00e9"_s << u"b"_s;
    QTest::newRow("beyond ASCII at the difference") << u"caf\u00e9"_s << u"cafe"_s;
    QTest::newRow("folding beyond ASCII") << u"\u00c9t\u00e9"_s << u"\u00e9T\u00c9"_s;
    // UTF-8 orders by code point; UTF-16 puts U+FF5E after U+1F600's surrogates. The list keeps
    // the QString order.
    QTest::newRow("surrogates against the top of the BMP") << u"x\U0001F600"_s << u"x\uFF5E"_s;
    QTest::newRow("empty") << QString() << u"a"_s;
}

void TestEntryTexts::orderOnBytesIsOrderOnText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QCOMPARE(EditList::SortsBeforeUtf8(a.toUtf8(), b.toUtf8()), EditList::SortsBefore(a, b));
    QCOMPARE(EditList::SortsBeforeUtf8(b.toUtf8(), a.toUtf8()), EditList::SortsBefore(b, a));
}

void TestEntryTexts::copiesKeepTheirOwnTexts()
{
    EntryTexts a = EntryTexts::FromList({u"one"_s, u"tw\u00f6"_s, u"three"_s});
    EntryTexts b = a;
    b.Insert(1, u"new"_s);
    b.RemoveAt(0);
    a.Append(u"four"_s);
    QCOMPARE(a.ToList(), (QStringList{u"one"_s, u"tw\u00f6"_s, u"three"_s, u"four"_s}));
    QCOMPARE(b.ToList(), (QStringList{u"new"_s, u"tw\u00f6"_s, u"three"_s}));

    // Texts taken from another list read the same, whichever buffer they stay in.
    EntryTexts c;
    c.AppendFrom(b, 1);
    c.AppendFrom(a, 3);
    c.Append(u"own"_s);
    c.AppendFrom(EntryTexts::FromList({u"elsewhere"_s}), 0);
    QCOMPARE(c.ToList(), (QStringList{u"tw\u00f6"_s, u"four"_s, u"own"_s, u"elsewhere"_s}));
    QCOMPARE(c.At(9), QString());
    QVERIFY(c == EntryTexts::FromList(c.ToList()));
    QVERIFY(!(c == b));
}

void TestEntryTexts::readListLivesInTheFileBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tonewell.ini"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A plain entry, a quoted one and a legacy (Windows-1252) one.
    file.write("[W]\r\nX=1\r\n[D1]\r\n000=[01] 00:01.0 - [01] 00:02.0     plain\r\n"
               "001=\"[01] 00:03.0 - [01] 00:04.0     quoted\"\r\n002=[01] 00:05.0 - [01] 00:06.0     caf\xe9\r\n");
    file.close();

    tw::SettingsFile settings(path);
    const EntryTexts list = tw::ReadStoredList(settings, u"D1"_s);
    const QStringList expected{u"[01] 00:01.0 - [01] 00:02.0     plain"_s, u"[01] 00:03.0 - [01] 00:04.0     quoted"_s,
                               u"[01] 00:05.0 - [01] 00:06.0     caf\u00e9"_s};
    QCOMPARE(list.ToList(), expected);
    const QByteArray held = settings.HeldBytes();
    const auto inHeld = [&](QByteArrayView v) {
        return v.data() >= held.constData() && v.data() + v.size() <= held.constData() + held.size();
    };
    QVERIFY(inHeld(list.Utf8(0)));
    QVERIFY(inHeld(list.Utf8(1)));
    QVERIFY(!inHeld(list.Utf8(2))); // converted, so a copy of its own

    // The file replaced (the list saved with one more entry): the list still reads as it was.
    EntryTexts more = list;
    more.Append(u"[01] 00:07.0 - [01] 00:08.0     more"_s);
    QVERIFY(settings.Update([&] { tw::WriteStoredList(settings, u"D1"_s, more); }));
    QCOMPARE(list.ToList(), expected);
    QCOMPARE(tw::ReadStoredList(settings, u"D1"_s).ToList(), more.ToList());
}

QTEST_GUILESS_MAIN(TestEntryTexts)
#include "tst_entrytexts.moc"
