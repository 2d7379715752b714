// Which drops the main window takes: the first item of the drag, when it is a file of this
// machine, as the absolute path it names. Anything else is refused, never opened as another file.

#include <optional>

#include <QMimeData>
#include <QTest>

#include "forms/gui/DraggedFile.h"

using namespace Qt::StringLiterals;
using namespace tw;

class TestDraggedFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dropNamesAFileOfThisMachine_data();
    void dropNamesAFileOfThisMachine();
};

void TestDraggedFile::dropNamesAFileOfThisMachine_data()
{
    QTest::addColumn<QByteArray>("uriList"); // text/uri-list, as a file manager sends it
    QTest::addColumn<QString>("file");       // empty: refused

    QTest::newRow("a local file") << QByteArray("file:///srv/cd/a%20b.cue\r\n") << u"/srv/cd/a b.cue"_s;
    QTest::newRow("the first of two") << QByteArray("file:///srv/a.cue\r\nfile:///srv/b.cue\r\n") << u"/srv/a.cue"_s;
    QTest::newRow("a web address first") << QByteArray("https://example.org/a.cue\r\nfile:///srv/b.cue\r\n")
                                         << QString();
    // Qt gives these as "//localhost/srv/a.cue" and "//server/srv/a.cue": local paths of
    // other files.
    QTest::newRow("localhost") << QByteArray("file://localhost/srv/a.cue\r\n") << u"/srv/a.cue"_s;
    QTest::newRow("another host") << QByteArray("file://server/srv/a.cue\r\n") << QString();
    QTest::newRow("relative") << QByteArray("file:a.cue\r\n") << QString();
    // A NUL would cut the name short where it is opened: "/srv/a.cue".
    QTest::newRow("a NUL") << QByteArray("file:///srv/a.cue%00.txt\r\n") << QString();
    // QUrl's own decoding makes U+FFFF three U+FFFD.
    QTest::newRow("a noncharacter") << QByteArray("file:///srv/a%EF%BF%BF.cue\r\n") << u"/srv/a\uFFFF.cue"_s;
}

void TestDraggedFile::dropNamesAFileOfThisMachine()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QString, file);
    QMimeData data;
    data.setData(u"text/uri-list"_s, uriList);
    const std::optional<QString> got = DraggedLocalFile(&data);
    QCOMPARE(got.value_or(QString()), file);
    QCOMPARE(got.has_value(), !file.isEmpty());
}

QTEST_GUILESS_MAIN(TestDraggedFile)
#include "tst_gui_draggedfile.moc"
