// Opening a disc from an arbitrary CUE sheet. The sheet is written into a folder beside a small
// fixed WAV file ("a.wav"; a sheet naming "a.flac" or "A.WAV" finds it), WAV files at other
// rates ("r.wav" 22.05 kHz, "m.wav" 48 kHz in three channels), a raw sector file ("b.bin", also
// as "c.bin" and in "sub/"), a folder ("dir") and a file that is no audio ("text.txt");
// whatever opens is read at every track start, across the end and at random frames. Reads stay
// in the buffer they are given and return at most the frames asked for. Opening writes
// nothing to standard error but the program's own reports.

#include "QuietCheck.h"
#include "ScratchFolder.h"

#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"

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

// Two seconds of a ramp, so that the files hold more than silence.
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

QByteArray Wav(const QByteArray& pcm, quint32 rate = 44100, quint16 channels = 2)
{
    QByteArray w("RIFF");
    Put32(w, quint32(36 + pcm.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, channels);
    Put32(w, rate);
    Put32(w, rate * 2 * channels);
    Put16(w, quint16(2 * channels));
    Put16(w, 16);
    w += "data";
    Put32(w, quint32(pcm.size()));
    return w + pcm;
}

void Write(const QString& name, const QByteArray& bytes)
{
    QFile f(g_dir + u'/' + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cue fuzz: cannot write %s\n", qPrintable(f.fileName()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = MakeScratchFolder("cue");
    QDir(g_dir).mkpath(u"dir"_s);
    QDir(g_dir).mkpath(u"sub"_s);
    const QByteArray pcm = Pcm(2 * 44100);
    Write(u"a.wav"_s, Wav(pcm));
    Write(u"b.bin"_s, pcm);
    Write(u"c.bin"_s, pcm.left(pcm.size() / 2 + 3)); // not a whole number of frames
    Write(u"sub/b.bin"_s, pcm);
    Write(u"text.txt"_s, QByteArray("not audio\n"));
    // Read through the resampler and the mix: another rate, and three channels at another rate.
    Write(u"r.wav"_s, Wav(pcm, 22050));
    Write(u"m.wav"_s, Wav(pcm, 48000, 3));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::vector<uint8_t> picks = in.ConsumeBytes<uint8_t>(8);
    const std::string sheet = in.ConsumeRemainingBytesAsString();
    const QString cue = g_dir + u"/s.cue"_s;
    Write(u"s.cue"_s, QByteArray(sheet.data(), qsizetype(sheet.size())));

    QuietCheck quiet;
    OpenedDisc opened = OpenCueDisc(cue);
    if (const std::string said = quiet.Foreign(); !said.empty()) {
        std::fprintf(stderr, "cue fuzz: opening wrote to standard error: %s\n", said.c_str());
        std::abort();
    }
    if (!opened) {
        if (opened.Why().isEmpty()) {
            std::fprintf(stderr, "cue fuzz: refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    DiscSource& disc = **opened;
    const DiscLayout& layout = disc.Layout();
    if (layout.TrackStarts.isEmpty() || layout.TrackStarts.size() > 99) {
        std::fprintf(stderr, "cue fuzz: %lld tracks\n", static_cast<long long>(layout.TrackStarts.size()));
        std::abort();
    }
    DiscFrame previous = -1;
    for (DiscFrame s : layout.TrackStarts) {
        if (s <= previous || s < LeadInFrames || s >= layout.End) {
            std::fprintf(stderr, "cue fuzz: track starts not ascending within the disc\n");
            std::abort();
        }
        previous = s;
    }

    constexpr qint64 chunk = 1200;
    std::vector<qint16> buf(2 * chunk);
    std::vector<DiscFrame> at(layout.TrackStarts.cbegin(), layout.TrackStarts.cend());
    at.push_back(layout.End - 10);
    at.push_back(layout.End);
    at.push_back(0);
    for (uint8_t p : picks)
        at.push_back(LeadInFrames + (layout.End - LeadInFrames) * p / 255);
    for (DiscFrame f : at) {
        const qint64 got = disc.Read(f, buf.data(), chunk);
        if (got > chunk || got < -1) {
            std::fprintf(stderr, "cue fuzz: read returned %lld for %lld frames\n",
                         static_cast<long long>(got), static_cast<long long>(chunk));
            std::abort();
        }
    }
    return 0;
}
