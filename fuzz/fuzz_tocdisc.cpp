// Opening a disc from an arbitrary cdrdao TOC file, as the program opens one: the table is
// written into a folder beside a second of raw audio ("a.bin", also as "sub/b.bin"), a WAV file
// ("a.wav"), a file shorter than one sector ("short.bin"), a folder ("dir") and a text file, and
// opened by its path; libcdio reads its layout, the program its CD-Text. A refusal gives a
// reason. A disc that opens has 1-99 tracks, ascending, within the disc, and CD-Text for each
// that is trimmed and within the bound; its files are absolute, the table first. Reads at every
// track start, across the end and at chosen frames stay in the buffer and return at most what
// was asked.

#include "QuietCheck.h"
#include "ScratchFolder.h"

#include "device/discs/DiscSource.h"
#include "device/discs/TocText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

QString g_dir;

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "tocdisc fuzz: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

QByteArray Pcm(qint64 frames)
{
    QByteArray pcm(frames * 4, '\0');
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (qint64 i = 0; i < 2 * frames; ++i)
        s[i] = qint16(i * 37);
    return pcm;
}

void Put32(QByteArray& b, quint32 v) { for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i))); }
void Put16(QByteArray& b, quint16 v) { b.append(char(v)); b.append(char(v >> 8)); }

QByteArray Wav(const QByteArray& pcm)
{
    QByteArray w("RIFF");
    Put32(w, quint32(36 + pcm.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, 2);
    Put32(w, 44100);
    Put32(w, 44100 * 4);
    Put16(w, 4);
    Put16(w, 16);
    w += "data";
    Put32(w, quint32(pcm.size()));
    return w + pcm;
}

void Write(const QString& name, const QByteArray& bytes)
{
    QFile f(g_dir + u'/' + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        Fail("cannot write", f.fileName());
}

void CheckText(const QString& field)
{
    if (field.size() > MaxCdTextLength || field != field.trimmed())
        Fail("a CD-Text field too long or untrimmed:", field.left(200));
}

} // namespace

// libcdio tries each image format on the copy of the table it is handed; its NRG probe asks
// for an allocation sized by the file's last eight bytes. The C library refuses a size beyond
// memory and libcdio then refuses the file, as the program sees it. ASan would stop the run
// there instead, so here its allocator answers such a request with null, as the C library does.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = MakeScratchFolder("tocdisc");
    // The program hands libcdio a copy of the table in the temporary folder: in memory too.
    qputenv("TMPDIR", QFile::encodeName(g_dir));
    QDir(g_dir).mkpath(u"dir"_s);
    QDir(g_dir).mkpath(u"sub"_s);
    const QByteArray pcm = Pcm(44100);
    Write(u"a.bin"_s, pcm);
    Write(u"sub/b.bin"_s, pcm);
    Write(u"a.wav"_s, Wav(pcm));
    Write(u"short.bin"_s, pcm.left(1000));
    Write(u"text.txt"_s, QByteArray("not audio\n"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::vector<uint8_t> picks = in.ConsumeBytes<uint8_t>(4);
    const std::string table = in.ConsumeRemainingBytesAsString();
    const QString path = g_dir + u"/s.toc"_s;
    Write(u"s.toc"_s, QByteArray(table.data(), qsizetype(table.size())));

    QuietCheck quiet;
    OpenedDisc opened = OpenDisc(path);
    if (const std::string said = quiet.Foreign(); !said.empty())
        Fail("opening wrote to standard error:", QString::fromStdString(said));
    if (!opened) {
        if (opened.Why().isEmpty())
            Fail("refused without a reason");
        return 0;
    }
    DiscSource& disc = **opened;
    const DiscLayout& layout = disc.Layout();
    if (layout.TrackStarts.isEmpty() || layout.TrackStarts.size() > 99)
        Fail("a number of tracks no disc has:", QString::number(layout.TrackStarts.size()));
    DiscFrame previous = -1;
    for (DiscFrame s : layout.TrackStarts) {
        if (s <= previous || s < LeadInFrames || s >= layout.End) {
            QString starts;
            for (DiscFrame t : layout.TrackStarts)
                starts += QString::number(t) + u' ';
            Fail("track starts not ascending within the disc:", starts + u"end "_s + QString::number(layout.End));
        }
        previous = s;
    }

    const DiscMetadata& meta = disc.Metadata();
    for (const QString& f : {meta.Title, meta.Performer, meta.Songwriter, meta.Genre})
        CheckText(f);
    if (meta.Tracks.size() != layout.TrackStarts.size())
        Fail("CD-Text for another number of tracks:", QString::number(meta.Tracks.size()));
    for (const TrackText& t : meta.Tracks) {
        CheckText(t.Title);
        CheckText(t.Performer);
        CheckText(t.Songwriter);
    }
    const QStringList& files = disc.Files();
    if (files.isEmpty() || files.first() != path)
        Fail("the table is not the disc's first file:", files.join(u'|'));
    for (const QString& f : files)
        if (!QDir::isAbsolutePath(f))
            Fail("a file of the disc is not absolute:", f);

    constexpr qint64 chunk = 1200;
    std::vector<qint16> buf(2 * chunk);
    std::vector<DiscFrame> at(layout.TrackStarts.cbegin(), layout.TrackStarts.cend());
    at.push_back(layout.End - 10);
    at.push_back(layout.End);
    for (uint8_t p : picks)
        at.push_back(LeadInFrames + (layout.End - LeadInFrames) * p / 255);
    for (DiscFrame f : at) {
        const qint64 got = disc.Read(f, buf.data(), chunk);
        if (got > chunk || got < -1)
            Fail("a read returned more than asked:", QString::number(got));
    }
    return 0;
}
