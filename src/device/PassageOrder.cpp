/*
 * Judges a path by what follows its last dot alone, so take.one.FLAC is Flac; the file need not
 * exist.
 */
#include "device/PassageOrder.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

Result<AudioFileType> AudioFileTypeOf(const QString& path)
{
    const QString ending = QFileInfo(path).suffix().toLower();
    if (ending == u"wav"_s)
        return AudioFileType::Wav;
    if (ending == u"flac"_s)
        return AudioFileType::Flac;
    return Failure(u"the file name must end in .wav or .flac"_s);
}

} // namespace tw
