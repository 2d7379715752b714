// The addresses a disc is handed over by, as any text: the uri-list of a drop onto the window,
// the URI the running window gets from a second start or a media controller, and the DISC of a
// second start on its way there. Each gives a path or a refusal, and a path is the one the text
// names: the local file of a file: URL (no other host's), a drive under /dev for a cdda: name,
// an absolute path with no NUL in it (a NUL would cut the name short when the file is opened).
// A second start's DISC reaches the running window as that same file, made absolute.

#include "app/CommandLine.h"
#include "app/desktop/SingleInstance.h"
#include "forms/gui/DraggedFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QMimeData>
#include <QString>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

[[noreturn]] void Fail(const char* what, const QString& text, const QString& path = {})
{
    std::fprintf(stderr, "handover fuzz: %s: \"%s\" gave \"%s\"\n", what,
                 text.toUtf8().toPercentEncoding("/:").constData(),
                 path.toUtf8().toPercentEncoding("/:").constData());
    std::abort();
}

void CheckPath(const char* where, const QString& text, const QString& path)
{
    if (!path.startsWith(u'/'))
        Fail(where, text, path);
    if (path.contains(QChar(0)))
        Fail("a path holds a NUL", text, path);
}

// The file a file: URL names on this host, or none: its path with every escape decoded as UTF-8.
QString LocalFileOf(const QUrl& url)
{
    if (url.scheme() != u"file"_s || !(url.host().isEmpty() || url.host() == u"localhost"_s))
        return {};
    return QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

void CheckDrop(const QByteArray& uriList)
{
    QMimeData mime;
    mime.setData(u"text/uri-list"_s, uriList);
    const std::optional<QString> path = DraggedLocalFile(&mime);
    const QString shown = QString::fromUtf8(uriList);
    const QList<QUrl> urls = mime.urls();
    if (!path)
        return;
    if (urls.isEmpty())
        Fail("a drop of no URL gave a file", shown, *path);
    CheckPath("a drop gave no absolute path", shown, *path);
    if (*path != LocalFileOf(urls.first()))
        Fail("a drop gave another file than its first URL names", shown, *path);
}

void CheckHandOver(const QString& uri)
{
    const QString disc = DiscFromHandOver(uri);
    if (disc.isEmpty())
        return;
    CheckPath("a hand-over gave no absolute path", uri, disc);
    const QUrl url(uri, QUrl::StrictMode);
    if (url.scheme() == u"file"_s) {
        if (disc != LocalFileOf(url))
            Fail("a file: URL gave another file than it names", uri, disc);
        return;
    }
    if (url.scheme() != u"cdda"_s)
        Fail("a URI of neither scheme was taken", uri, disc);
    // A drive is a name under /dev (host or path) or the absolute path of one.
    const QString name = url.host().isEmpty() ? url.path() : url.host();
    if (name.startsWith(u'/')) {
        if (disc != name)
            Fail("a cdda: path gave another path", uri, disc);
        return;
    }
    if (disc != u"/dev/"_s + name)
        Fail("a cdda: name gave another drive", uri, disc);
    const QString clean = QDir::cleanPath(disc);
    if (!clean.startsWith(u"/dev/"_s))
        Fail("a cdda: name gave a path outside /dev", uri, disc);
}

void CheckSecondStart(const QString& argument, const QString& workingDir)
{
    // A DISC comes from the command line, bytes decoded as UTF-8: no lone surrogate.
    if (QString::fromUtf8(argument.toUtf8()) != argument)
        return;
    const QString uri = DiscToHandOver(argument, workingDir);
    if (argument.isEmpty() != uri.isEmpty())
        Fail("a DISC and its hand-over disagree on being empty", argument, uri);
    if (uri.isEmpty())
        return;
    const QString named = DiscFromArgument(argument);
    const QString expected = QDir::cleanPath(named.startsWith(u'/') ? named : workingDir + u'/' + named);
    const QString got = DiscFromHandOver(uri);
    // A name the file system cannot hold (a NUL) may be refused; any other arrives as it left.
    if (got.isEmpty() && expected.contains(QChar(0)))
        return;
    if (got != expected)
        Fail("a second start's DISC reaches the window as another file", argument + u" in "_s + workingDir
             + u" as "_s + uri, got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int how = in.ConsumeIntegralInRange(0, 3);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));
    // D-Bus and the command line give UTF-8; raw UTF-16 reaches what a text may hold beyond it.
    const QString text = how == 3
        ? QString(reinterpret_cast<const QChar*>(rest.data()), qsizetype(rest.size() / 2))
        : QString::fromUtf8(bytes);

    CheckDrop(bytes);
    CheckHandOver(text);
    CheckSecondStart(text, how == 0 ? u"/home/user/music"_s : how == 1 ? u"/"_s : u"/tmp/a b/%41"_s);
    return 0;
}
