// CUE sheets whose FILE lines name audio files. The sheet is checked and parsed as text (see
// CueSheet.cpp); every FILE is read through the audio-file reader (AudioFile.h), raw BINARY and
// MOTOROLA sector files included.

#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"
#include "device/discs/FileDisc.h"
#include "files/ReadFile.h"
#include "types/Warn.h"

#include <vector>

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Endings of the audio files a FILE line may have been written for before the rip was converted.
bool IsAudioSuffix(const QString& suffix)
{
    static const QStringList suffixes = {
        u"wav"_s, u"flac"_s, u"aiff"_s, u"aif"_s, u"aifc"_s, u"ogg"_s, u"oga"_s, u"opus"_s,
        u"mp3"_s, u"wv"_s,   u"ape"_s,  u"w64"_s, u"rf64"_s, u"caf"_s, u"au"_s,
    };
    return suffixes.contains(suffix, Qt::CaseInsensitive);
}

// The file a FILE line names, or when there is none, the one file beside where it would be
// that is meant: the same name in another letter case, or the same stem with another audio
// ending (a sheet written for album.wav beside album.flac). Two such files fail, naming both,
// and neither is taken. Returns the path to open, which for a missing file without a single
// match is the path as named, so that opening it says why.
Result<QString> FindCueFile(const QDir& base, const CueFile& f, const QString& cuePath)
{
    const QString named = QDir::cleanPath(base.absoluteFilePath(f.Name));
    const QFileInfo info(named);
    if (info.exists() || info.isSymLink())
        return named;
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return named;
    QStringList near;
    const QString stem = info.completeBaseName();
    const bool raw = f.Type == u"BINARY" || f.Type == u"MOTOROLA";
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const bool otherCase = entry.fileName().compare(info.fileName(), Qt::CaseInsensitive) == 0;
        // Raw sector files are read as their FILE type says, so only their letter case may differ.
        const bool otherEnding = !raw && entry.completeBaseName().compare(stem, Qt::CaseInsensitive) == 0
            && IsAudioSuffix(entry.suffix()) && IsAudioSuffix(info.suffix());
        if (otherCase || otherEnding)
            near.append(entry.fileName());
    }
    if (near.size() == 1) {
        const QString found = folder.absoluteFilePath(near.first());
        Warn(u"%1: FILE \"%2\" is not there; playing \"%3\" beside it"_s.arg(Shown(cuePath), f.Name,
                                                                              Shown(found)));
        return found;
    }
    if (near.size() > 1) {
        QStringList quoted;
        for (const QString& n : near)
            quoted.append(u"\"%1\""_s.arg(n));
        return Failure(u"is not there, and %1 are beside it: rename the one meant"_s.arg(quoted.join(u" and "_s)));
    }
    return named;
}

// What the sheet says of its audio tracks; a track that has a FILE of its own takes what the
// sheet leaves out from that file's tags. The cover is an image beside the sheet.
DiscMetadata SheetMetadata(const QByteArray& text, const CueSheet& sheet,
                           const std::vector<std::unique_ptr<AudioFile>>& files, const QString& folder)
{
    const CueText cue = ReadCueText(text);
    DiscMetadata meta = cue.Disc;
    QList<int> tracksOfFile(sheet.Files.size(), 0);
    for (const CueTrack& t : sheet.Tracks)
        if (t.Audio)
            ++tracksOfFile[t.File];
    for (qsizetype i = 0; i < sheet.Tracks.size(); ++i) {
        const CueTrack& t = sheet.Tracks[i];
        if (!t.Audio)
            continue;
        TrackText track = cue.Tracks.value(i);
        if (tracksOfFile[t.File] == 1)
            FillFromTags(*files[size_t(t.File)], track, meta);
        meta.Tracks.append(track);
    }
    meta.CoverPath = FindCoverImage(folder);
    return meta;
}

} // namespace

OpenedDisc OpenCueDisc(const QString& cuePath)
{
    const Result<QByteArray> read = ReadRegularFile(cuePath, MaxSheetBytes);
    if (!read)
        return read.Fault().About(Shown(cuePath) + u": cannot be read"_s);
    const QByteArray& text = *read;

    const Result<CueSheet> parsed = ParseCueSheet(text);
    if (!parsed)
        return Failure(u"%1: not a usable CUE sheet: %2"_s.arg(Shown(cuePath), parsed.Why()));
    const CueSheet& sheet = *parsed;

    // FILE names are relative to the sheet's folder; they are only ever opened for reading.
    const QDir base = QFileInfo(cuePath).absoluteDir();
    std::vector<std::unique_ptr<AudioFile>> files;
    QStringList paths = {QFileInfo(cuePath).absoluteFilePath()};
    QList<DiscFrame> lengths;
    for (const CueFile& f : sheet.Files) {
        const QString named = u"%1: FILE \"%2\""_s.arg(Shown(cuePath), f.Name);
        const Result<QString> path = FindCueFile(base, f, cuePath);
        if (!path)
            return Failure(named + u' ' + path.Why());
        Result<std::unique_ptr<AudioFile>> file = AudioFile::Open(*path, f.Type, u"is not audio libsndfile reads"_s);
        if (!file)
            return Failure(named + u' ' + file.Why());
        lengths.append((*file)->Frames());
        files.push_back(file.Take());
        paths.append(*path);
    }
    Result<CuePlan> plan = PlanCueDisc(sheet, lengths);
    if (!plan)
        return plan.Fault().About(Shown(cuePath));
    // The titles are read from the text as the sheet's readers saw it, in whatever encoding
    // the sheet was written.
    const Result<QString> decoded = DecodeCueText(text);
    const QByteArray utf8 = decoded ? decoded->toUtf8() : text;
    DiscMetadata meta = SheetMetadata(utf8, sheet, files, base.absolutePath());
    auto disc = std::make_unique<FileDisc>(std::move(files), plan.Take());
    disc->SetMetadata(std::move(meta));
    disc->SetFiles(std::move(paths));
    return std::unique_ptr<DiscSource>(std::move(disc));
}

} // namespace tw
