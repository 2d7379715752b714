// The settings-file format under arbitrary bytes: a file read and written back unchanged is the
// same bytes; after a run of changes (set a key, remove a section) every value reads as the
// changes left it, in memory and after writing the file and reading it again.

#include "settings/ProfileFormat.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

using namespace tw;

namespace {

QString Fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

// TONEWELL_FUZZ_TRACE=1 prints each change, to read a finding.
const bool g_trace = qEnvironmentVariableIsSet("TONEWELL_FUZZ_TRACE");

void Trace(const char* what, const QString& s, const QString& k = {}, const QString& v = {})
{
    if (g_trace)
        std::fprintf(stderr, "%s [%s] \"%s\" = \"%s\"\n", what, qUtf8Printable(s), qUtf8Printable(k),
                     qUtf8Printable(v));
}

[[noreturn]] void Fail(const char* what, const QString& s = {}, const QString& k = {})
{
    std::fprintf(stderr, "profile fuzz: %s [%s] %s\n", what, s.toUtf8().constData(),
                 k.toUtf8().constData());
    std::abort();
}

QString TakeName(FuzzedDataProvider& in)
{
    return QString::fromUtf8(in.ConsumeRandomLengthString(24));
}

// Names the file itself uses, so that the checks also cover what the changes must not touch:
// its sections and keys (the changes pick from them) and each key under the section it stands
// in. Checking every key in every section read the document a thousand times a run and took
// most of the target's time; a key written into another section is still seen through the
// first few sections and keys crossed.
struct FileNames {
    std::vector<QString> Sections, Keys;
    std::vector<std::pair<QString, QString>> Pairs;
};

FileNames NamesInFile(const QByteArray& bytes)
{
    FileNames names;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = QString::fromUtf8(line.mid(1, close < 0 ? -1 : close - 1));
            if (names.Sections.size() < 16)
                names.Sections.push_back(section);
        } else if (const qsizetype eq = line.indexOf('='); eq > 0) {
            const QString key = QString::fromUtf8(line.left(eq));
            if (names.Keys.size() < 16)
                names.Keys.push_back(key);
            if (names.Pairs.size() < 32)
                names.Pairs.emplace_back(section, key);
        }
    }
    for (size_t s = 0; s < names.Sections.size() && s < 4; ++s)
        for (size_t k = 0; k < names.Keys.size() && k < 4; ++k)
            names.Pairs.emplace_back(names.Sections[s], names.Keys[k]);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // A kilobyte is some thirty lines, room for every rule of the format; longer files only make
    // each run slower.
    const std::string fileText = in.ConsumeRandomLengthString(1024);
    const QByteArray bytes(fileText.data(), qsizetype(fileText.size()));

    ProfileDocument doc = ProfileDocument::Parse(bytes);
    if (doc.Serialise() != bytes)
        Fail("an unchanged file is not written back byte for byte");

    const FileNames names = NamesInFile(bytes);
    const std::vector<QString>& sections = names.Sections;
    const std::vector<QString>& keys = names.Keys;

    // What every (section, key) must read: the file's own values, then each change's.
    using Name = std::pair<QString, QString>;
    std::map<Name, std::optional<QString>> expected;
    const auto track = [&](const QString& s, const QString& k) {
        const Name n{Fold(s), Fold(k)};
        if (!expected.count(n))
            expected[n] = doc.Value(s, k);
    };
    for (const auto& [s, k] : names.Pairs)
        track(s, k);

    int changes = in.ConsumeIntegralInRange(0, 8);
    while (changes-- > 0 && in.remaining_bytes() > 0) {
        const bool remove = in.ConsumeIntegralInRange(0, 3) == 0;
        QString s = in.ConsumeBool() && !sections.empty()
            ? sections[in.ConsumeIntegralInRange<size_t>(0, sections.size() - 1)]
            : TakeName(in);
        if (remove) {
            Trace("remove", s);
            doc.RemoveSection(s);
            if (doc.HasSection(s))
                Fail("a removed section is still there", s);
            for (auto& [n, v] : expected)
                if (n.first == Fold(s))
                    v.reset();
            continue;
        }
        QString k = in.ConsumeBool() && !keys.empty()
            ? keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)]
            : TakeName(in);
        const QString v = QString::fromUtf8(in.ConsumeRandomLengthString(64));
        track(s, k);
        Trace("set", s, k, v);
        const bool storable = profile::IsStorableSection(s) && profile::IsStorableKey(k);
        doc.SetValue(s, k, v);
        if (storable)
            expected[{Fold(s), Fold(k)}] = profile::StorableValue(v);
    }

    const QByteArray written = doc.Serialise();
    if (g_trace)
        std::fprintf(stderr, "written:\n%s\n", written.toPercentEncoding(" []=;\"").constData());
    const ProfileDocument reread = ProfileDocument::Parse(written);
    if (reread.Serialise() != written)
        Fail("a written file does not read back to the same bytes");
    for (const auto& [n, v] : expected) {
        if (doc.Value(n.first, n.second) != v)
            Fail("a value in memory differs from what was stored", n.first, n.second);
        if (reread.Value(n.first, n.second) != v) {
            if (g_trace)
                std::fprintf(stderr, "expected \"%s\", read back \"%s\"\n",
                             v ? v->toUtf8().toPercentEncoding().constData() : "(none)",
                             reread.Value(n.first, n.second)
                                 ? reread.Value(n.first, n.second)->toUtf8().toPercentEncoding().constData()
                                 : "(none)");
            Fail("a value read back from the written file differs", n.first, n.second);
        }
        if (doc.HasSection(n.first) != reread.HasSection(n.first))
            Fail("a section appears or vanishes on reading back", n.first);
    }
    return 0;
}
