#include "device/discs/CueSheet.h"

#include <libcue.h>
#include <uchardet.h>

#include <mutex>
#include <optional>

#include <QByteArray>
#include <QSet>
#include <QStringDecoder>

#include "types/LegacyText.h"

using namespace Qt::StringLiterals;

namespace tw {

std::mutex& LibcueLock()
{
    // libcue's parser keeps global state: one parse at a time in the whole program.
    static std::mutex lock;
    return lock;
}

namespace {

// Reads a line word by word; a word in double quotes may hold blanks.
class LineWords {
public:
    explicit LineWords(const QByteArray& line) : m_line(line) { }

    // The next word into word (or skipped, when word is null). False at the end of the line, and
    // at a quote that is not closed, after which Broken() is true.
    bool Next(QByteArray* word)
    {
        const qsizetype n = m_line.size();
        while (m_at < n && (m_line[m_at] == ' ' || m_line[m_at] == '\t'))
            ++m_at;
        if (m_at >= n)
            return false;
        qsizetype first = m_at;
        qsizetype end = 0;
        if (m_line[m_at] == '"') {
            end = m_line.indexOf('"', m_at + 1);
            if (end < 0) {
                m_broken = true;
                m_at = n;
                return false;
            }
            ++first;
            m_at = end + 1;
        } else {
            while (m_at < n && m_line[m_at] != ' ' && m_line[m_at] != '\t')
                ++m_at;
            end = m_at;
        }
        if (word)
            *word = m_line.mid(first, end - first);
        return true;
    }

    // Every word that is left, or false when a quote is not closed.
    bool Rest(QList<QByteArray>& words)
    {
        QByteArray word;
        while (Next(&word))
            words.append(word);
        return !m_broken;
    }

    // Skips what is left; false when a quote is not closed.
    bool SkipRest()
    {
        while (Next(nullptr)) { }
        return !m_broken;
    }

    bool Broken() const { return m_broken; }

private:
    const QByteArray& m_line;
    qsizetype m_at = 0;
    bool m_broken = false;
};

// ASCII letters and digits only, as every FILE type is.
bool IsPlainWord(const QByteArray& word)
{
    if (word.isEmpty())
        return false;
    for (char c : word)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool ParseNumber(const QByteArray& word, int lo, int hi, int& value)
{
    if (word.isEmpty() || word.size() > 3)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    value = word.toInt();
    return value >= lo && value <= hi;
}

// mm:ss:ff with 75 frames to the second, as libcue reads it (libcue gives the time itself).
bool IsMsf(const QByteArray& word)
{
    const QList<QByteArray> parts = word.split(':');
    int value = 0;
    return parts.size() == 3 && ParseNumber(parts[0], 0, 999, value) && ParseNumber(parts[1], 0, 59, value)
        && ParseNumber(parts[2], 0, 74, value);
}

const QSet<QByteArray>& IgnoredCommands()
{
    static const QSet<QByteArray> words = {
        "REM",      "CATALOG",   "CDTEXTFILE", "TITLE",     "PERFORMER", "SONGWRITER",
        "COMPOSER", "ARRANGER",  "MESSAGE",    "DISC_ID",   "GENRE",     "TOC_INFO1",
        "TOC_INFO2", "UPC_EAN",  "SIZE_INFO",  "ISRC",      "FLAGS",
    };
    return words;
}

const QSet<QByteArray>& TrackModes()
{
    static const QSet<QByteArray> modes = {"AUDIO",      "CDG",        "MODE1/2048", "MODE1/2352",
                                           "MODE2/2336", "MODE2/2352", "CDI/2336",   "CDI/2352"};
    return modes;
}

// The code page of 8-bit text as the detector names it, when it is one the detector tells apart
// reliably: scripts of their own and the multi-byte East Asian encodings. The Latin code pages
// differ in a handful of letters, and on the few words of a sheet the detector mistakes one
// for another (a Western "Café" comes back as Central European), so those are all read as
// Windows-1252, the code page such sheets are written in.
QByteArray DetectedCodePage(const QByteArray& bytes)
{
    static const QSet<QByteArray> trusted = {
        "WINDOWS-1251", "KOI8-R",      "ISO-8859-5", "IBM855",    "IBM866",   "MAC-CYRILLIC",
        "WINDOWS-1253", "ISO-8859-7",  "WINDOWS-1255", "ISO-8859-8", "WINDOWS-1256",
        "ISO-8859-6",   "TIS-620",     "SHIFT_JIS", "EUC-JP",    "GB18030",  "BIG5",
        "EUC-KR",       "EUC-TW",      "UHC",       "ISO-2022-JP", "ISO-2022-KR", "ISO-2022-CN",
    };
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    QByteArray name;
    if (uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        name = QByteArray(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);
    return trusted.contains(name) ? name : QByteArray();
}

// Decodes all of bytes with decoder; false when they are not valid in its encoding.
// Qt's UTF-16 decoder takes a lone surrogate or a last odd byte without an error; both are
// checked here.
bool DecodeStrictly(QStringDecoder& decoder, QByteArrayView bytes, QString& text, bool utf16 = false)
{
    if (utf16 && bytes.size() % 2 != 0)
        return false;
    text = decoder(bytes);
    return decoder.isValid() && !decoder.hasError() && (!utf16 || QStringView(text).isValidUtf16());
}

} // namespace

Result<QString> DecodeCueText(const QByteArray& bytes)
{
    using Enc = QStringConverter::Encoding;
    const QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    const auto markedAs = [&](Enc encoding, qsizetype markSize, const char* name) -> Result<QString> {
        QStringDecoder decoder(encoding, flags);
        QString text;
        if (DecodeStrictly(decoder, QByteArrayView(bytes).sliced(markSize), text, encoding != Enc::Utf8))
            return text;
        return Failure(u"not a CUE sheet (not valid %1 text)"_s.arg(QLatin1StringView(name)));
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return markedAs(Enc::Utf8, 3, "UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return markedAs(Enc::Utf16LE, 2, "UTF-16");
    if (bytes.startsWith("\xFE\xFF"))
        return markedAs(Enc::Utf16BE, 2, "UTF-16");
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    if (const QByteArray codePage = DetectedCodePage(bytes); !codePage.isEmpty()) {
        QStringDecoder decoder(codePage.constData(), flags);
        QString text;
        if (DecodeStrictly(decoder, bytes, text))
            return text;
    }
    return FromWindows1252(bytes);
}

Result<CueSheet> ParseCueSheet(const QByteArray& text)
{
    CueSheet sheet;
    // The bytes become text once, here; both readers below see the same UTF-8.
    const Result<QString> decoded = DecodeCueText(text);
    if (!decoded)
        return decoded.Fault();
    if (decoded->contains(QChar(u'\0')))
        return Failure(u"not a CUE sheet (binary data)"_s);
    const QByteArray body = decoded->toUtf8();

    // Two readers, one source for each fact. Our own pass reads the words: it checks every line
    // (so that libcue never sees one it would complain about on standard error), and it is where
    // the FILEs come from and which FILE each TRACK follows. It writes the canonical sheet that
    // libcue then parses, the source of each track's mode, INDEX times and gaps.
    QByteArray canonical;
    QList<int> trackFile; // FILE index each TRACK follows
    QList<int> trackLine;
    QSet<int> trackNumbers;
    // A TRACK without any INDEX is a syntax error to libcue, which then leaks what it had built.
    bool indexSeen = false;
    // A FILE goes to libcue only once a line follows that belongs to it: a FILE followed by
    // another FILE with no TRACK between is "too many files specified" on standard error.
    // After a TRACK one FILE may follow before the next TRACK: the next track's file, or the
    // file this track's INDEX 01 lies in after its pregap. libcue refuses a second one with a
    // complaint on standard error.
    QByteArray pendingFile;
    int pendingFileLine = 0;
    int filesInTrack = 0;
    const auto write = [&](const QByteArray& canonicalLine) {
        canonical += pendingFile + canonicalLine;
        pendingFile.clear();
    };
    const auto reachesThirdFile = [&] {
        return !pendingFile.isEmpty() && !trackFile.isEmpty() && ++filesInTrack > 1;
    };
    const QList<QByteArray> lines = body.split('\n');
    for (int ln = 0; ln < lines.size(); ++ln) {
        QByteArray line = lines[ln];
        if (line.endsWith('\r'))
            line.chop(1);
        const auto bad = [ln](const QString& what) {
            return Failure(u"line %1: %2"_s.arg(ln + 1).arg(what));
        };
        LineWords words(line);
        QList<QByteArray> w(1);
        if (!words.Next(&w[0])) {
            if (words.Broken())
                return bad(u"unclosed quote"_s);
            continue;
        }
        const QByteArray command = w[0].toUpper();
        if (IgnoredCommands().contains(command)) {
            if (!words.SkipRest())
                return bad(u"unclosed quote"_s);
            continue;
        }
        if (!words.Rest(w))
            return bad(u"unclosed quote"_s);
        if (command == "FILE") {
            // The name goes to libcue in quotes and the type as a bare word: a quote in the
            // name or anything but letters and digits in the type is a line libcue's scanner
            // rejects with a complaint on standard error (and memory it never frees).
            if (w.size() != 3 || w[1].isEmpty() || w[1].contains('"') || !IsPlainWord(w[2]))
                return bad(u"FILE needs a name and a type"_s);
            QString name = QString::fromUtf8(w[1]);
            name.replace(u'\\', u'/');
            sheet.Files.append({name, QString::fromLatin1(w[2].toUpper())});
            // libcue's scanner takes a backslash in a name as an escape and a type that begins
            // like a command ("REMARY") as that command. It takes nothing from a FILE line, so
            // it sees the FILE's number and a type it knows, never the words read.
            pendingFile = "FILE \"" + QByteArray::number(sheet.Files.size() - 1) + "\" BINARY\n";
            pendingFileLine = ln + 1;
        } else if (command == "TRACK") {
            int number = 0;
            if (w.size() != 3 || !ParseNumber(w[1], 1, 99, number))
                return bad(u"TRACK needs a number from 1 to 99 and a mode"_s);
            if (!TrackModes().contains(w[2].toUpper()))
                return bad(u"unknown track mode \"%1\""_s.arg(QString::fromUtf8(w[2])));
            if (sheet.Files.isEmpty())
                return bad(u"TRACK before any FILE"_s);
            if (trackNumbers.contains(number))
                return bad(u"TRACK %1 appears twice"_s.arg(number));
            if (!trackLine.isEmpty() && !indexSeen)
                return bad(u"the TRACK before has no INDEX"_s);
            if (reachesThirdFile())
                return Failure(u"line %1: a TRACK reaches into a third FILE"_s.arg(pendingFileLine));
            indexSeen = false;
            trackNumbers.insert(number);
            trackFile.append(int(sheet.Files.size()) - 1);
            trackLine.append(ln + 1);
            write("TRACK " + QByteArray::number(number).rightJustified(2, '0') + ' ' + w[2].toUpper()
                  + '\n');
            filesInTrack = 0;
        } else if (command == "INDEX") {
            int number = 0;
            if (w.size() != 3 || !ParseNumber(w[1], 0, 99, number) || !IsMsf(w[2]))
                return bad(u"INDEX needs a number from 0 to 99 and a time mm:ss:ff"_s);
            if (trackFile.isEmpty())
                return bad(u"INDEX before any TRACK"_s);
            if (reachesThirdFile())
                return Failure(u"line %1: a TRACK reaches into a third FILE"_s.arg(pendingFileLine));
            indexSeen = true;
            write("INDEX " + QByteArray::number(number).rightJustified(2, '0') + ' ' + w[2] + '\n');
        } else if (command == "PREGAP" || command == "POSTGAP") {
            if (w.size() != 2 || !IsMsf(w[1]))
                return bad(u"%1 needs a time mm:ss:ff"_s.arg(QString::fromLatin1(command)));
            if (trackFile.isEmpty())
                return bad(u"%1 before any TRACK"_s.arg(QString::fromLatin1(command)));
            if (reachesThirdFile())
                return Failure(u"line %1: a TRACK reaches into a third FILE"_s.arg(pendingFileLine));
            write(command + ' ' + w[1] + '\n');
        } else {
            return bad(u"unknown command \"%1\""_s.arg(QString::fromUtf8(w[0].left(40))));
        }
    }
    if (trackFile.isEmpty())
        return Failure(u"no TRACK in the sheet"_s);
    if (!indexSeen)
        return Failure(u"line %1: TRACK has no INDEX 01"_s.arg(trackLine.last()));

    std::lock_guard lock(LibcueLock());
    Cd* cd = cue_parse_string(canonical.constData());
    if (!cd)
        return Failure(u"not a valid CUE sheet"_s);
    const int count = cd_get_ntrack(cd);
    std::optional<Failure> fault;
    if (count != trackFile.size())
        fault = Failure(u"not a valid CUE sheet"_s);
    for (int i = 0; !fault && i < count; ++i) {
        const Track* t = cd_get_track(cd, i + 1);
        if (!t) {
            fault = Failure(u"not a valid CUE sheet"_s);
            break;
        }
        CueTrack track;
        track.File = trackFile[i];
        const long index01 = track_get_index(t, 1);
        if (index01 < 0) {
            fault = Failure(u"line %1: TRACK has no INDEX 01"_s.arg(trackLine[i]));
            break;
        }
        const long index00 = track_get_index(t, 0);
        track.Index01 = DiscFrame(index01) * FramesPerSector;
        track.Index00 = index00 >= 0 && index00 <= index01 ? DiscFrame(index00) * FramesPerSector : -1;
        // libcue reports the INDEX 00 gap as the pregap too; only a PREGAP without INDEX 00 is
        // silence that is not in the file.
        if (index00 < 0 && track_get_zero_pre(t) > 0)
            track.Pregap = DiscFrame(track_get_zero_pre(t)) * FramesPerSector;
        if (track_get_zero_post(t) > 0)
            track.Postgap = DiscFrame(track_get_zero_post(t)) * FramesPerSector;
        const TrackMode mode = track_get_mode(t);
        track.Audio = mode == MODE_AUDIO;
        track.RawSectors = mode == MODE_AUDIO || mode == MODE_MODE1_RAW || mode == MODE_MODE2_RAW;
        sheet.Tracks.append(track);
    }
    cd_delete(cd);
    if (fault)
        return *fault;
    return sheet;
}

Result<CuePlan> PlanCueDisc(const CueSheet& sheet, const QList<DiscFrame>& fileFrames)
{
    CuePlan plan;
    int lastAudio = -1;
    for (int i = 0; i < sheet.Tracks.size(); ++i)
        if (sheet.Tracks[i].Audio)
            lastAudio = i;
    if (lastAudio < 0)
        return Failure(u"no audio track in the sheet"_s);

    // Each file is checked before any sum: no total can then overflow, and the total is checked
    // again below, before a single frame becomes a time value.
    const auto msOf = [](DiscFrame frames) { return frames * 1000 / CdSampleRate; };
    for (qsizetype f = 0; f < fileFrames.size() && f < sheet.Files.size(); ++f) {
        if (const QString tooLong = DiscTooLongReason(msOf(fileFrames[f])); !tooLong.isEmpty())
            return Failure(u"FILE \"%1\" lasts %2"_s.arg(sheet.Files[f].Name, tooLong));
    }

    DiscFrame cursor = LeadInFrames;
    const auto emitFile = [&](int file, DiscFrame from, DiscFrame to) {
        if (to > from) {
            plan.Segments.append({cursor, to - from, file, from});
            cursor += to - from;
        }
    };
    const auto emitSilence = [&](DiscFrame frames) {
        if (frames > 0) {
            plan.Segments.append({cursor, frames, -1, 0});
            cursor += frames;
        }
    };

    int file = -1;
    DiscFrame consumed = 0;
    DiscFrame postgap = 0; // of the track before, laid down where its audio ends
    // The track after the last audio one (a data track of an enhanced disc) only marks where the
    // audio ends.
    const int planned = std::min<int>(lastAudio + 2, int(sheet.Tracks.size()));
    for (int i = 0; i < planned; ++i) {
        const CueTrack& t = sheet.Tracks[i];
        if (t.File < 0 || t.File >= fileFrames.size())
            return Failure(u"TRACK %1 has no FILE"_s.arg(i + 1));
        if (!t.RawSectors && i <= lastAudio)
            return Failure(u"TRACK %1 is a data track without raw sectors, which cannot be laid out"_s.arg(i + 1));
        if (t.File != file) {
            if (file >= 0)
                emitFile(file, consumed, fileFrames[file]);
            emitSilence(postgap);
            postgap = 0;
            file = t.File;
            consumed = 0;
        }
        const DiscFrame split = t.Index00 >= 0 ? t.Index00 : t.Index01;
        if (t.Index01 > fileFrames[file])
            return Failure(u"TRACK %1: INDEX 01 lies past the end of \"%2\""_s.arg(i + 1).arg(sheet.Files[file].Name));
        if (split < consumed)
            return Failure(u"TRACK %1: INDEX lies before the track before it"_s.arg(i + 1));
        emitFile(file, consumed, split);
        emitSilence(postgap);
        postgap = 0;
        emitFile(file, split, t.Index01);
        consumed = t.Index01;
        emitSilence(t.Pregap);
        if (i > lastAudio) {
            plan.Layout.End = cursor;
            break;
        }
        if (t.Audio) {
            // Two tracks at one address (the same INDEX 01 twice in a file) would make a track
            // of no length, which no disc has and every track-relative time would stumble on.
            if (!plan.Layout.TrackStarts.isEmpty() && cursor <= plan.Layout.TrackStarts.last())
                return Failure(u"TRACK %1 starts where the track before it starts"_s.arg(i + 1));
            plan.Layout.TrackStarts.append(cursor);
        }
        postgap = t.Postgap;
    }
    // Unless a data track after the last audio one has marked the end, the last track runs
    // to the end of its file.
    if (planned == lastAudio + 1) {
        emitFile(file, consumed, fileFrames[file]);
        emitSilence(postgap);
        plan.Layout.End = cursor;
    }
    if (plan.Layout.End <= plan.Layout.TrackStarts.last())
        return Failure(u"the last track is empty"_s);
    // Gaps and files together: a sheet of many long files or long PREGAP / POSTGAP silences.
    if (const QString tooLong = DiscTooLongReason(msOf(plan.Layout.End)); !tooLong.isEmpty())
        return Failure(u"the tracks add up to %1"_s.arg(tooLong));
    return plan;
}

} // namespace tw
