/*
 * Chooses the back end that opens a path as a disc, and converts between CD frames and
 * milliseconds. OpenDisc turns away empty, missing and folder paths, sends device nodes to
 * libcdio, and sorts files by suffix. A file with any other suffix is tried as audio first, then
 * as an image.
 */
#include "device/discs/DiscSource.h"

#include <sys/stat.h>

#include <cmath>

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

DiscSource::~DiscSource() = default;

QString FindCoverImage(const QString& folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable);
    // The stem is the outer loop, so cover.png wins over folder.jpg.
    for (const QString& stem : {u"cover"_s, u"folder"_s, u"front"_s}) {
        for (const QString& suffix : {u"jpg"_s, u"jpeg"_s, u"png"_s}) {
            for (const QFileInfo& f : files) {
                if (f.completeBaseName().compare(stem, Qt::CaseInsensitive) == 0
                    && f.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
                    return f.absoluteFilePath();
            }
        }
    }
    return {};
}

TimeMs MsOfFrame(DiscFrame f)
{
    if (f <= 0)
        return 0;
    // Integer division rounds down: 45 frames give 45000 / 44100 = 1 ms.
    return TimeMs(std::min<qint64>(f * 1000 / CdSampleRate, std::numeric_limits<TimeMs>::max()));
}

DiscFrame FrameOfMs(double ms)
{
    if (!(ms > 0)) // also NaN
        return 0;
    // 1 ms is 44.1 frames and rounds up to 45. The small subtraction keeps floating-point error
    // from lifting a whole result, such as 441 for 10 ms, to the next frame.
    const double f = std::ceil(ms * CdSampleRate / 1000.0 - 1e-6);
    // The cap also catches infinity, which has no defined integer conversion.
    return f > 1e15 ? DiscFrame(1e15) : DiscFrame(f);
}

bool IsDeviceNode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0
        && (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode));
}

OpenedDisc OpenDisc(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return Failure(u"No disc was named."_s);
    const QFileInfo info(path);
    if (!info.exists())
        return Failure(u"%1: no such file or drive"_s.arg(shown));
    if (info.isDir())
        return Failure(u"%1: is a folder, not a disc"_s.arg(shown));
    if (!info.isFile()) {
        if (IsDeviceNode(path))
            return OpenCdioDisc(path);
        return Failure(u"%1: is neither a disc image nor a drive"_s.arg(shown));
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == u"cue")
        return OpenCueDisc(path);
    if (suffix == u"toc" || suffix == u"nrg")
        return OpenCdioDisc(path);
    OpenedDisc audio = OpenAudioFileDisc(path);
    if (audio)
        return audio;
    // Not audio libsndfile knows: perhaps an image libcdio recognises by its content.
    OpenedDisc image = OpenCdioDisc(path);
    if (image)
        return image;
    // When both attempts fail, the audio reader's reason is the one reported.
    return audio;
}

} // namespace tw
