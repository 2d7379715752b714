// Reading the CD-Text of an arbitrary cdrdao TOC file: the reader ends on any bytes, the copy
// it leaves for libcdio is never longer than the file, and no field is longer than the bound.

#include "device/discs/TocText.h"

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

using namespace tw;

namespace {

void Check(const QString& field)
{
    if (field.size() > MaxCdTextLength || field != field.trimmed()) {
        std::fprintf(stderr, "toc fuzz: a field of %lld code units, or untrimmed\n",
                     static_cast<long long>(field.size()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray toc(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray layout;
    const TocText text = ReadTocText(toc, &layout);
    if (layout.size() > toc.size() || layout.count('\n') != toc.count('\n')) {
        std::fprintf(stderr, "toc fuzz: the copy has %lld bytes and %lld lines for %lld and %lld\n",
                     static_cast<long long>(layout.size()), static_cast<long long>(layout.count('\n')),
                     static_cast<long long>(toc.size()), static_cast<long long>(toc.count('\n')));
        std::abort();
    }
    for (const QString& f : {text.Disc.Title, text.Disc.Performer, text.Disc.Songwriter, text.Disc.Genre})
        Check(f);
    for (const TrackText& t : text.Tracks) {
        Check(t.Title);
        Check(t.Performer);
        Check(t.Songwriter);
    }
    return 0;
}
