// The source tree's floors, read from its includes: a file includes only its own floor or the
// floors below, no two folders include each other (directly or round a circle), and no file
// below the widgets includes a widget or GUI header. Checked on the real tree and on small trees
// that break each rule, so the check itself is seen to fail.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Floor of a folder under src/: the longest matching prefix decides; any gui/ folder is a widget
// floor. A folder that is on no floor is itself a finding, so a new room is placed on purpose.
int FloorOf(const QString& folder)
{
    if (folder.split(u'/').contains(u"gui"_s))
        return 4;
    static const QList<std::pair<QString, int>> floors = {
        {u"types"_s, 1},    {u"files"_s, 1},    {u"device"_s, 1},   {u"device/discs"_s, 2}, {u"settings"_s, 2},
        {u"timeline"_s, 2}, {u"editlist"_s, 2}, {u"menu"_s, 2},         {u"input"_s, 2},
        {u"player"_s, 3},   {u"app"_s, 4},      {u"forms"_s, 4},
    };
    int floor = 0;
    qsizetype longest = -1;
    for (const auto& [prefix, f] : floors) {
        if ((folder == prefix || folder.startsWith(prefix + u'/')) && prefix.size() > longest) {
            longest = prefix.size();
            floor = f;
        }
    }
    return floor;
}

// The program's entry point builds every piece and belongs to no library: it stands above every
// floor, on its own, so that what it includes is no folder's.
const QString ProgramFile = u"app/main.cpp"_s;
constexpr int ProgramFloor = 5;

// Header names that belong to Qt's GUI and widget modules, from the installed headers.
QSet<QString> GuiHeaderNames()
{
    QSet<QString> names;
    const QString root = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    for (const QString& module : {u"QtGui"_s, u"QtWidgets"_s, u"QtOpenGL"_s}) {
        const QDir dir(root + u'/' + module);
        names.insert(module);
        for (const QString& name : dir.entryList(QDir::Files))
            names.insert(name);
    }
    return names;
}

// Every rule the tree breaks, one line each.
QStringList LayerFindings(const QString& srcRoot, const QSet<QString>& guiHeaders)
{
    static const QRegularExpression include(u"^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"_s);
    QStringList findings;
    QMap<QString, QSet<QString>> folderIncludes; // folder (or the program) -> folders it includes
    const QDir root(srcRoot);
    QDirIterator it(srcRoot, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        const bool program = path == ProgramFile;
        const QString folder = program ? path : QFileInfo(path).path();
        const int floor = program ? ProgramFloor : FloorOf(folder);
        if (floor == 0) {
            findings << u"%1: folder %2 is on no floor"_s.arg(path, folder);
            continue;
        }
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int lineNumber = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            ++lineNumber;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(raw));
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(2);
            const QString where = u"%1:%2"_s.arg(path).arg(lineNumber);
            if (m.captured(1) == u"<"_s) {
                const QString name = target.section(u'/', -1);
                const QString module = target.contains(u'/') ? target.section(u'/', 0, 0) : QString();
                if (floor < 4 && (guiHeaders.contains(module) || guiHeaders.contains(name)))
                    findings << u"%1: %2 below the widgets includes <%3>"_s.arg(where, folder, target);
                continue;
            }
            if (!QFileInfo::exists(root.filePath(target)))
                continue; // a generated file (.moc) or one beside the includer
            const QString targetFolder = QFileInfo(target).path();
            const int targetFloor = FloorOf(targetFolder);
            if (targetFloor > floor)
                findings << u"%1: %2 (floor %3) includes %4 (floor %5)"_s.arg(where, folder)
                                .arg(floor)
                                .arg(target)
                                .arg(targetFloor);
            if (targetFolder != folder)
                folderIncludes[folder].insert(targetFolder);
        }
    }

    // Circles between folders: a depth-first walk that meets a folder still on its path.
    QMap<QString, int> state; // 0 new, 1 on the path, 2 done
    QStringList pathStack;
    std::function<void(const QString&)> visit = [&](const QString& folder) {
        state[folder] = 1;
        pathStack << folder;
        for (const QString& next : folderIncludes.value(folder)) {
            if (state.value(next) == 1) {
                const QStringList circle = pathStack.mid(pathStack.indexOf(next)) << next;
                findings << u"folders include each other: %1"_s.arg(circle.join(u" -> "_s));
            } else if (state.value(next) == 0) {
                visit(next);
            }
        }
        pathStack.removeLast();
        state[folder] = 2;
    };
    for (const QString& folder : folderIncludes.keys()) {
        if (state.value(folder) == 0)
            visit(folder);
    }
    return findings;
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class LayersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sourceTreeKeepsItsFloors();
    void brokenTreesAreCaught_data();
    void brokenTreesAreCaught();
};

void LayersTest::sourceTreeKeepsItsFloors()
{
    const QString src = qEnvironmentVariable("TONEWELL_SOURCE_DIR") + u"/src"_s;
    QVERIFY2(QFileInfo(src + u"/player"_s).isDir(), qPrintable(src));
    const QStringList findings = LayerFindings(src, GuiHeaderNames());
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
}

void LayersTest::brokenTreesAreCaught_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("finding");

    QTest::newRow("a pure room reaches up into the player")
        << u"timeline/Ruler.cpp"_s << QByteArray("#include \"player/Player.h\"\n")
        << u"timeline (floor 2) includes player/Player.h (floor 3)"_s;
    QTest::newRow("the player reaches up into app")
        << u"player/Keys.cpp"_s << QByteArray("#include \"app/Controller.h\"\n")
        << u"player (floor 3) includes app/Controller.h (floor 4)"_s;
    QTest::newRow("a pure room includes a widget header of ours")
        << u"menu/Clipboard.cpp"_s << QByteArray("#include \"forms/gui/MainWindow.h\"\n")
        << u"menu (floor 2) includes forms/gui/MainWindow.h (floor 4)"_s;
    QTest::newRow("the core includes a Qt widget header")
        << u"player/Popup.cpp"_s << QByteArray("#include <QMenu>\n")
        << u"player below the widgets includes <QMenu>"_s;
    QTest::newRow("the core includes a Qt GUI module header")
        << u"editlist/EditList.cpp"_s << QByteArray("#include <QtGui/QColor>\n")
        << u"editlist below the widgets includes <QtGui/QColor>"_s;
    QTest::newRow("two rooms of one floor include each other")
        << u"settings/ProfileFormat.cpp"_s << QByteArray("#include \"timeline/TimeText.h\"\n")
        << u"folders include each other: "_s;
    QTest::newRow("the controller includes the wiring that includes it")
        << u"app/Controller.cpp"_s << QByteArray("#include \"app/gui/Wiring.h\"\n")
        << u"folders include each other: "_s;
    QTest::newRow("a folder on no floor")
        << u"misc/Thing.h"_s << QByteArray("#pragma once\n") << u"folder misc is on no floor"_s;
}

void LayersTest::brokenTreesAreCaught()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, finding);

    // A tree of a few files that keeps every rule, then the one bad file.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString root = tree.path();
    WriteFile(root + u"/types/TrackTable.h"_s, "#pragma once\n#include <QtGlobal>\n");
    WriteFile(root + u"/timeline/TimeText.h"_s, "#pragma once\n#include \"types/TrackTable.h\"\n");
    WriteFile(root + u"/timeline/Ruler.cpp"_s, "#include \"timeline/TimeText.h\"\n");
    WriteFile(root + u"/settings/ProfileFormat.h"_s, "#pragma once\n#include <QString>\n");
    WriteFile(root + u"/timeline/TimeText.cpp"_s, "#include \"settings/ProfileFormat.h\"\n");
    WriteFile(root + u"/player/Player.h"_s, "#pragma once\n#include \"timeline/TimeText.h\"\n");
    WriteFile(root + u"/app/Controller.h"_s, "#pragma once\n#include \"player/Player.h\"\n");
    WriteFile(root + u"/forms/gui/MainWindow.h"_s, "#pragma once\n#include <QWidget>\n");
    WriteFile(root + u"/app/gui/Wiring.h"_s, "#pragma once\n#include \"forms/gui/MainWindow.h\"\n");
    WriteFile(root + u"/app/gui/Wiring.cpp"_s, "#include \"app/Controller.h\"\n");
    WriteFile(root + u"/app/main.cpp"_s, "#include \"app/Controller.h\"\n#include \"app/gui/Wiring.h\"\n");
    const QSet<QString> gui = GuiHeaderNames();
    QVERIFY(LayerFindings(root, gui).isEmpty());

    QFile existing(root + u'/' + file);
    QByteArray before;
    if (existing.open(QIODevice::ReadOnly))
        before = existing.readAll();
    existing.close();
    WriteFile(root + u'/' + file, before + content);
    const QStringList findings = LayerFindings(root, gui);
    QVERIFY2(findings.join(u'\n').contains(finding), qPrintable(findings.join(u'\n')));
}

QTEST_GUILESS_MAIN(LayersTest)
#include "tst_layers.moc"
