// The help window reads without scrolling sideways at the size it opens with: the real help
// document, and a small one with a picture and a command line wider than the window. Pictures
// are scaled down to the width there is, never up, and get their own size back in a wider window.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "forms/gui/HelpWindow.h"
#include "forms/gui/MainWindow.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// The width each picture of the document is laid out at, in document order.
QList<qreal> PictureWidths(const QTextDocument& doc)
{
    QList<qreal> widths;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (image.isValid())
                widths.append(image.width());
        }
    }
    return widths;
}

bool ScrollsSideways(HelpWindow& help)
{
    QCoreApplication::processEvents();
    return help.horizontalScrollBar()->isVisible() || help.horizontalScrollBar()->maximum() > 0;
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theHelpDocumentFitsTheDefaultWidth();
    void aWidePictureAndALongCommandLineFit();
};

void TestHelpWindow::theHelpDocumentFitsTheDefaultWidth()
{
    const QString path = qEnvironmentVariable("TONEWELL_SOURCE_DIR") + u"/docs/tonewell.html"_s;
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    MainWindow w;
    w.OpenHelp(path);
    HelpWindow* help = w.Help();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QSize opened = help->size();
    QVERIFY(!ScrollsSideways(*help));
    QCOMPARE(help->size(), opened); // fitted to the window, not the window to the document

    // Every picture of the document is there and within the text's width.
    const QList<qreal> widths = PictureWidths(*help->document());
    QVERIFY2(widths.size() >= 2, qPrintable(QString::number(widths.size())));
    for (const qreal width : widths) {
        QVERIFY(width > 0);
        QVERIFY2(width <= help->viewport()->width(), qPrintable(QString::number(width)));
    }
}

void TestHelpWindow::aWidePictureAndALongCommandLineFit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage wide(1200, 100, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QVERIFY(wide.save(dir.filePath(u"wide.png"_s)));
    QImage small(80, 40, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QVERIFY(small.save(dir.filePath(u"small.png"_s)));
    QFile html(dir.filePath(u"help.html"_s));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write("<html><body><h1 id=\"contents\">Help</h1>"
               "<p><img src=\"wide.png\" alt=\"wide\"></p><p><img src=\"small.png\" alt=\"small\"></p>"
               "<pre>tonewell --export-labels a-file-name-that-is-rather-long.txt a-disc-image-with-a-long-name.cue "
               "--force   # and a comment that runs on and on</pre></body></html>");
    html.close();

    HelpWindow help(nullptr);
    help.ShowContents(html.fileName());
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QVERIFY(!ScrollsSideways(help));
    QList<qreal> widths = PictureWidths(*help.document());
    QCOMPARE(widths.size(), 2);
    QVERIFY2(widths[0] < help.viewport()->width(), qPrintable(QString::number(widths[0])));
    QCOMPARE(widths[1], 80.0); // a small picture keeps its size

    // Wider than the picture: it has its own width again.
    help.resize(1400, 620);
    QCoreApplication::processEvents();
    widths = PictureWidths(*help.document());
    QCOMPARE(widths[0], 1200.0);
    QVERIFY(!ScrollsSideways(help));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_gui_helpwindow.moc"
