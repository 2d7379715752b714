// The text a CUE sheet carries: TITLE, PERFORMER and SONGWRITER of the disc and its tracks,
// REM GENRE and REM DATE. libcue says which block (the disc or which track) each line belongs to;
// it is handed a sheet of placeholders ("v0", "v1", ...) rather than the values, so that no
// character in a title can upset its scanner, and the values are read here, as written.

#include "device/discs/CueSheet.h"

#include <dlfcn.h>
#include <libcue.h>

#include <cstring>

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The value after a command word: the text in quotes, or the rest of the line when unquoted.
QString ValueOf(const QByteArray& rest)
{
    QByteArray v = rest.trimmed();
    if (v.startsWith('"')) {
        const qsizetype end = v.indexOf('"', 1);
        v = end < 0 ? v.mid(1) : v.mid(1, end - 1);
    }
    return QString::fromUtf8(v).trimmed();
}

// The first word of line and what follows it.
void SplitWord(const QByteArray& line, QByteArray& word, QByteArray& rest)
{
    const QByteArray t = line.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end] != ' ' && t[end] != '\t')
        ++end;
    word = t.left(end).toUpper();
    rest = t.mid(end);
}

QString Lookup(const char* placeholder, const QStringList& values)
{
    if (!placeholder || placeholder[0] != 'v')
        return {};
    bool ok = false;
    const int k = QByteArray(placeholder + 1).toInt(&ok);
    return ok && k >= 0 && k < values.size() ? values[k] : QString();
}

// libcdio exports a cdtext_get of its own, and the program links both libraries: a plain call
// would reach whichever the loader found first. libcue's is looked up in libcue itself.
using CueCdtextGet = const char* (*)(enum Pti, const Cdtext*);
CueCdtextGet LibcueCdtextGet()
{
    static const CueCdtextGet get = [] {
        // The library that holds cd_get_cdtext is libcue; the address may be the program's own
        // stub for it, so the file found is only taken when it is libcue.
        Dl_info info {};
        const char* file = "libcue.so.2";
        if (dladdr(reinterpret_cast<void*>(&cd_get_cdtext), &info) && info.dli_fname
            && std::strstr(info.dli_fname, "libcue"))
            file = info.dli_fname;
        void* cue = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
        return cue ? reinterpret_cast<CueCdtextGet>(dlsym(cue, "cdtext_get")) : CueCdtextGet(nullptr);
    }();
    return get;
}

} // namespace

CueText ReadCueText(const QByteArray& utf8Text)
{
    QByteArray body = utf8Text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringList values;
    QByteArray sheet;
    int tracks = 0;
    // A FILE is written just before the TRACK that follows it: a FILE followed by another with
    // no TRACK between is "too many files specified" to libcue, on standard error.
    bool fileBeforeTrack = false;
    const auto placeholder = [&](const QByteArray& command, const QByteArray& rest) {
        const QString value = ValueOf(rest);
        if (value.isEmpty())
            return;
        sheet += command + " \"v" + QByteArray::number(values.size()) + "\"\n";
        values.append(value);
    };
    for (const QByteArray& line : body.split('\n')) {
        QByteArray word, rest;
        SplitWord(line, word, rest);
        if (word == "FILE") {
            fileBeforeTrack = true;
        } else if (word == "TRACK") {
            if (++tracks > TrackTable::MaxTracks)
                break;
            if (fileBeforeTrack)
                sheet += "FILE \"0\" BINARY\n";
            fileBeforeTrack = false;
            sheet += "TRACK " + QByteArray::number(tracks).rightJustified(2, '0')
                + " AUDIO\nINDEX 01 00:00:00\n";
        } else if (word == "TITLE" || word == "PERFORMER" || word == "SONGWRITER") {
            placeholder(word, rest);
        } else if (word == "REM") {
            QByteArray what, value;
            SplitWord(rest, what, value);
            if (what == "GENRE" || what == "DATE")
                placeholder("REM " + what, value);
        }
    }

    CueText text;
    const CueCdtextGet cdtext_get = LibcueCdtextGet();
    if (tracks == 0 || !cdtext_get)
        return text;
    std::lock_guard lock(LibcueLock());
    Cd* cd = cue_parse_string(sheet.constData());
    if (!cd)
        return text;
    if (const Cdtext* c = cd_get_cdtext(cd)) {
        text.Disc.Title = Lookup(cdtext_get(PTI_TITLE, c), values);
        text.Disc.Performer = Lookup(cdtext_get(PTI_PERFORMER, c), values);
        text.Disc.Songwriter = Lookup(cdtext_get(PTI_SONGWRITER, c), values);
        text.Disc.Genre = Lookup(cdtext_get(PTI_GENRE, c), values);
    }
    if (Rem* rem = cd_get_rem(cd))
        text.Disc.Date = Lookup(rem_get(REM_DATE, rem), values);
    for (int i = 1; i <= cd_get_ntrack(cd); ++i) {
        TrackText t;
        const Track* track = cd_get_track(cd, i);
        if (const Cdtext* c = track ? track_get_cdtext(track) : nullptr) {
            t.Title = Lookup(cdtext_get(PTI_TITLE, c), values);
            t.Performer = Lookup(cdtext_get(PTI_PERFORMER, c), values);
            t.Songwriter = Lookup(cdtext_get(PTI_SONGWRITER, c), values);
        }
        text.Tracks.append(t);
    }
    cd_delete(cd);
    return text;
}

} // namespace tw
