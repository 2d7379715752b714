// The settings file on disk: defaults, what comes back of a value, what a write or a delete does
// to the rest of the file, a damaged file, changes made by others, and where the file is looked
// for.

#include "settings/SettingsFile.h"

#include "SettingsScratch.h"

#include <cstdio>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw::testing;
using tw::Result;
using tw::SettingsFile;

namespace {

// Takes the length from the array type, so NUL bytes inside the literal survive where a plain char
// pointer would stop at the first one. N counts the terminator, which is dropped: "a\0b" has N = 4
// and gives 3 bytes.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N) - 1);
}

} // namespace

// Qt Test calls init() and cleanup() around each row of a data-driven test, so the rows do not
// build on each other's files. Most cases put exact bytes on disk with WriteBytes(), work through
// a SettingsFile, then compare either the values read or the raw bytes left behind. Where a case
// must prove what reached the disk, it opens a second SettingsFile, since the first may answer
// from its cache.
class TestSettingsValues : public QObject, protected SettingsScratch {
    Q_OBJECT

private Q_SLOTS:
    void init() { Begin(); }
    void cleanup() { End(); }

    void readsDefaultWhenNothingIsStored_data();
    void readsDefaultWhenNothingIsStored();
    void firstWriteCreatesFileAndDirectory();
    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void longValueIsCut_data();
    void longValueIsCut();
    void deletingSectionKeepsTheOthers();
    void deletingMissingSectionLeavesFileAlone();
    void damagedFileReadsWhatItCan_data();
    void damagedFileReadsWhatItCan();
    void changesOnDiskAreSeen();
    void largeListRoundTrips();
    void locateSettingsFile_data();
    void locateSettingsFile();
};

void TestSettingsValues::readsDefaultWhenNothingIsStored_data()
{
    // Tells a missing file from an empty one, as both rows carry an empty byte array.
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("no file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("no such section") << true << QByteArray("[0A1B]\nX=1\n");
    QTest::newRow("no such key") << true << QByteArray("[Window]\nY=1\n");
    QTest::newRow("empty value") << true << QByteArray("[Window]\nX=\nY=1\n");
    // Three blanks and nothing else count as no value, although blanks after other text belong to
    // the value, as the rows of readsBackWhatWasWritten show.
    QTest::newRow("blank value") << true << QByteArray("[Window]\nX=   \n");
    QTest::newRow("empty quotes") << true << QByteArray("[Window]\nX=\"\"\n");
}

void TestSettingsValues::readsDefaultWhenNothingIsStored()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, file);
    if (fileExists)
        WriteBytes(m_path, file);

    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), u"795"_s);
    // With an empty default the caller gets an empty string, so it cannot tell "not stored" from
    // "stored empty".
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), QString());
    QCOMPARE(QFileInfo::exists(m_path), fileExists); // reading never creates the file
}

void TestSettingsValues::firstWriteCreatesFileAndDirectory()
{
    // The XDG location may not exist yet.
    const QString path = Dir().filePath(u"config/tonewell/tonewell.ini"_s);
    // Neither "config" nor "config/tonewell" has been made here; the first write has to create
    // both levels.
    SettingsFile settings(path);
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"795"_s));
    const Result<> written = settings.WriteSetting(u"Window"_s, u"Y"_s, u"1170"_s);
    QVERIFY(written);
    QCOMPARE(written.Why(), QString());
    // The second write joins the section the first one made: one header, keys in the order
    // written, a newline at the end.
    QCOMPARE(ReadBytes(path), QByteArray("[Window]\nX=795\nY=1170\n"));
}

void TestSettingsValues::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The five blanks at the end are part of the entry. A reader that trimmed values would return
    // a shorter string and fail this row.
    const QString unlooped = u"[01] 00:02.0 - [01] 00:04.0     "_s;
    QTest::newRow("entry ending in spaces") << unlooped << unlooped;
    QTest::newRow("looped entry, empty caption") << u"[03] 12:00.9 - [04] 00:00.0 L  "_s
                                                 << u"[03] 12:00.9 - [04] 00:00.0 L  "_s;
    QTest::newRow("leading spaces") << u"  x"_s << u"  x"_s;
    // The quotes are part of the value here and must come back, whereas a bare pair of quotes in
    // the file reads as empty.
    QTest::newRow("quoted") << u"\"x\""_s << u"\"x\""_s;
    QTest::newRow("non-ASCII caption") << u"[01] 00:02.0 - [01] 00:04.0     Grüße ☃"_s
                                       << u"[01] 00:02.0 - [01] 00:04.0     Grüße ☃"_s;
    QTest::newRow("254 characters") << QString(254, u'z') << QString(254, u'z');
    // Each CR and each LF becomes one space, so "\r\n" leaves two and "\n" leaves one. A break
    // stored as it is would end the line and turn the rest of the value into a line of its own.
    QTest::newRow("line breaks become spaces") << u"one\r\ntwo\nthree"_s << u"one  two three"_s;
}

void TestSettingsValues::readsBackWhatWasWritten()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Key 000 exists and 001 does not, so the two writes below cover replacing a line and adding
    // one.
    WriteBytes(m_path, "[Window]\nX=795\n[0A1B]\n000=old\n");

    SettingsFile writer(m_path);
    QVERIFY(writer.WriteSetting(u"0A1B"_s, u"000"_s, value));
    QVERIFY(writer.WriteSetting(u"0A1B"_s, u"001"_s, value));
    // The writer must already give the value as the disk will give it back, for instance with line
    // breaks turned into spaces.
    QCOMPARE(writer.ReadSetting(u"0A1B"_s, u"000"_s, u"default"_s), expected);

    // A second instance reads the disk, not the writer's cache.
    SettingsFile reader(m_path);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, u"000"_s, u"default"_s), expected);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, u"001"_s, u"default"_s), expected);
    QCOMPARE(reader.ReadSetting(u"Window"_s, u"X"_s, u"default"_s), u"795"_s);
    // The five are the [Window] header, X, the [0A1B] header, 000 and 001.
    QCOMPARE(ReadBytes(m_path).count('\n'), 5); // one line per value, whatever it held
}

// A read returns at most 254 UTF-16 units and does not split a surrogate pair to reach that
// number. The rows sit on both sides of the limit and put a pair across it and right before it.
void TestSettingsValues::longValueIsCut_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QString clef = u"\U0001D11E"_s; // two UTF-16 units
    QTest::newRow("300 characters") << QString(300, u'a') << QString(254, u'a');
    QTest::newRow("255 characters") << QString(255, u'a') << QString(254, u'a');
    QTest::newRow("254 characters") << QString(254, u'a') << QString(254, u'a');
    // The pair takes units 254 and 255. Cutting after 254 would leave half of it, so the whole
    // pair goes and 253 units remain.
    QTest::newRow("pair across the cut") << QString(253, u'a') + clef + u"bc"_s
                                         << QString(253, u'a');
    // Here the pair takes units 253 and 254, so it fits exactly and only "bc" is cut.
    QTest::newRow("pair ending at the cut") << QString(252, u'a') + clef + u"bc"_s
                                            << QString(252, u'a') + clef;
}

void TestSettingsValues::longValueIsCut()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // Placed on disk by hand first, so the cut is shown to happen on reading and not to depend on
    // how the value was written.
    WriteBytes(m_path, "[0A1B]\n000=" + stored.toUtf8() + "\n");
    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, QString()), expected);

    // Written through the file itself: the full value is stored, the read is cut.
    QVERIFY(settings.WriteSetting(u"0A1B"_s, u"001"_s, stored));
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()), expected);
    // The raw bytes are searched, since a read could not show the units beyond the cut. The
    // newline in the pattern proves that the value ends there.
    QVERIFY(ReadBytes(m_path).contains(QByteArray("001=" + stored.toUtf8() + "\n")));
}

void TestSettingsValues::deletingSectionKeepsTheOthers()
{
    // CRLF line ends, a comment right above the section to be deleted and blanks at the end of a
    // value are the things a careless rewrite would lose. The comment stands before the [0A1B]
    // header, so it belongs to [Window] and stays.
    const QByteArray before = "[Window]\r\n"
                              "X=795\r\n"
                              "Y=1170\r\n"
                              "; kept by hand\r\n"
                              "[0A1B]\r\n"
                              "000=[01] 00:02.0 - [01] 00:04.0     \r\n"
                              "001=[02] 00:00.5 - [02] 00:09.0 L  Intro\r\n"
                              "[2C3D]\r\n"
                              "000=[01] 00:01.0 - [01] 00:03.0     x\r\n";
    WriteBytes(m_path, before);
    SettingsFile settings(m_path);
    // Read before the delete so that the file has been parsed once; the reads after it then show
    // that the deleted section is gone from the instance as well as from the disk.
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"001"_s, QString()),
             u"[02] 00:00.5 - [02] 00:09.0 L  Intro"_s);

    QVERIFY(settings.DeleteSettingsSection(u"0A1B"_s));
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\r\n"
                                           "X=795\r\n"
                                           "Y=1170\r\n"
                                           "; kept by hand\r\n"
                                           "[2C3D]\r\n"
                                           "000=[01] 00:01.0 - [01] 00:03.0     x\r\n"));
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, u"gone"_s), u"gone"_s);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"Y"_s, QString()), u"1170"_s);
    QCOMPARE(settings.ReadSetting(u"2C3D"_s, u"000"_s, QString()),
             u"[01] 00:01.0 - [01] 00:03.0     x"_s);

    // Saving a list again: the section comes back at the end, the rest untouched.
    QVERIFY(settings.WriteSetting(u"0A1B"_s, u"000"_s, u"[01] 00:05.0 - [01] 00:06.0     "_s));
    // New lines take the CRLF ending the file already uses, and the section lands behind [2C3D]
    // instead of at its former place.
    QVERIFY(ReadBytes(m_path).endsWith("x\r\n[0A1B]\r\n000=[01] 00:05.0 - [01] 00:06.0     \r\n"));
}

void TestSettingsValues::deletingMissingSectionLeavesFileAlone()
{
    // The comment, the blanks around "=" and the empty line would not survive a rewrite that
    // tidied the file.
    const QByteArray before = "; hand-made\n[Window]\nX = 795\n\n[0A1B]\n000=a\n";
    WriteBytes(m_path, before);
    // Equal bytes alone would not show a replacement by an identical copy, so the identity of the
    // file is compared too.
    const Identity identity = IdentityOf(m_path);
    QTest::qSleep(20); // a rewrite now would show in the modification time

    SettingsFile settings(m_path);
    // Deleting what is not there counts as success: the state the caller asked for already holds.
    QVERIFY(settings.DeleteSettingsSection(u"2C3D"_s));
    const Result<> deleted = settings.DeleteSettingsSection(u"X"_s); // a key is not a section
    QVERIFY(deleted);
    QCOMPARE(ReadBytes(m_path), before);
    QVERIFY(IdentityOf(m_path) == identity);
    QCOMPARE(deleted.Why(), QString());

    // Without a file there is nothing to delete, and no file appears.
    SettingsFile none(Dir().filePath(u"other.ini"_s));
    QVERIFY(none.DeleteSettingsSection(u"0A1B"_s));
    QVERIFY(!QFileInfo::exists(none.Path()));
}

void TestSettingsValues::damagedFileReadsWhatItCan_data()
{
    QTest::addColumn<QByteArray>("file");
    // Column x is what key X must read as. The value 795 is the default the test passes, so it
    // stands for "nothing found".
    QTest::addColumn<QString>("x");
    // Goes through Bytes() because the literal holds NULs. The stray "[" is closed by nothing on
    // its line and must not swallow the real header on the next one.
    QTest::newRow("binary garbage around the section")
        << Bytes("\x00\x01\xFF\xFE=\x80\x9F[\n[Window]\nX=12\n\x1B\x7F\x00\xC0\xAF==\x01\n")
        << u"12"_s;
    // A name with a NUL inside is not "Window", so the X=1 below it must not be returned; the X=12
    // under the real header is.
    QTest::newRow("NUL bytes in lines") << Bytes("[Win\0dow]\nX=1\n[Window]\n\0\0\0\nX=12\n")
                                        << u"12"_s;
    // The damage is in Y only, so X on the next line must read as usual.
    QTest::newRow("invalid UTF-8 in another key")
        << QByteArray("[Window]\nY=\xC3\x28\xA0\xA1\nX=12\n") << u"12"_s;
    // The literal is in two pieces because "\xFF2" would be taken as one hex escape. The byte FF
    // is not valid UTF-8, and in Windows-1252 it is the letter U+00FF.
    QTest::newRow("invalid UTF-8 in the value reads as Windows-1252")
        << QByteArray("[Window]\nX=1\xFF" "2\n") << u"1\u00FF2"_s;
    // A very long line must not be split in two or end the reading; the key after it still has to
    // be found.
    QTest::newRow("100,000-character line")
        << QByteArray("[Window]\nY=" + QByteArray(100000, '7') + "\nX=12\n") << u"12"_s;
    QTest::newRow("100,000-character line without equals")
        << QByteArray("[Window]\n" + QByteArray(100000, '~') + "\nX=12\n") << u"12"_s;
    QTest::newRow("no newline at the end") << QByteArray("[Window]\nX=12") << u"12"_s;
    // The last line has no "=", so it is no key. The test asks for dX as well and expects the
    // default.
    QTest::newRow("cut in the middle of a key") << QByteArray("[Window]\nX=12\ndX") << u"12"_s;
    QTest::newRow("cut in a section name") << QByteArray("[Window]\nX=12\n[0A") << u"12"_s;
    QTest::newRow("only garbage") << Bytes("\xFF\x00\xFE\x01\n\n\x80") << u"795"_s;
}

void TestSettingsValues::damagedFileReadsWhatItCan()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, x);
    WriteBytes(m_path, file);

    SettingsFile settings(m_path);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), x);
    // Holds for all rows: none of them stores a dX, though one ends in those letters.
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"dX"_s, u"7470"_s), u"7470"_s);

    // A write adds to the damaged file and leaves every damaged byte where it was.
    QVERIFY(settings.WriteSetting(u"0A1B"_s, u"000"_s, u"entry"_s));
    // The new header must start a line of its own. For a file ending in "[0A" the result is
    // "[0A\n[0A1B]\n000=entry\n"; a file that already ends in a newline gets no extra one.
    const QByteArray separator = file.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QCOMPARE(ReadBytes(m_path), file + separator + "[0A1B]\n000=entry\n");
    QCOMPARE(SettingsFile(m_path).ReadSetting(u"Window"_s, u"X"_s, u"795"_s), x);
}

void TestSettingsValues::changesOnDiskAreSeen()
{
    WriteBytes(m_path, "[Window]\nX=1\n");
    SettingsFile settings(m_path);
    // Fills the cache, without which the reads below could not show that a change on disk is
    // noticed.
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"1"_s);

    // Another program replaces the file by a rename, same size.
    const QString other = Dir().filePath(u"new.ini"_s);
    // One digit differs and the length is the same, so a check of the size alone would miss the
    // change.
    WriteBytes(other, "[Window]\nX=2\n");
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_path).constData())
            == 0);
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, QString()), u"2"_s);

    // ... or appends to it in place.
    {
        // The scope closes the file, which flushes the appended lines before they are read.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("[0A1B]\n000=e\n");
    }
    QCOMPARE(settings.ReadSetting(u"0A1B"_s, u"000"_s, QString()), u"e"_s);

    // A write starts from what is on disk now, not from an older parse.
    WriteBytes(m_path, "[Window]\nX=3\n[2C3D]\n000=f\n");
    QVERIFY(settings.WriteSetting(u"Window"_s, u"Y"_s, u"4"_s));
    // X=3 comes from the disk although the instance last saw 2, and [2C3D], which it had never
    // read, is kept. Y goes to the end of its own section, not to the end of the file.
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=3\nY=4\n[2C3D]\n000=f\n"));

    // The file disappears: defaults again, and the next write creates it anew.
    QVERIFY(QFile::remove(m_path));
    QCOMPARE(settings.ReadSetting(u"Window"_s, u"X"_s, u"795"_s), u"795"_s);
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"5"_s));
    // Nothing of the earlier content returns from the cache: the new file holds the one key just
    // written.
    QCOMPARE(ReadBytes(m_path), QByteArray("[Window]\nX=5\n"));
}

void TestSettingsValues::largeListRoundTrips()
{
    // Saving and loading a long edit list as the program does it: one batch of writes, then
    // one read per key. (How the cost grows with the list is measured by bench_editlist, not
    // here: a test must not fail because the machine is slow.)
    const int count = 20000;
    SettingsFile settings(m_path);
    // The results inside the batch are dropped on purpose: the result of Update() covers the batch
    // as a whole, as updateFailureRollsBack in the writes test checks.
    QVERIFY(settings.Update([&] {
        (void)settings.DeleteSettingsSection(u"0A1B"_s);
        for (int i = 0; i < count; ++i)
            (void)settings.WriteSetting(u"0A1B"_s, Key(i), Entry(i));
    }));
    SettingsFile reader(m_path);
    int loaded = 0;
    // Stops at the first key that is missing or differs, so on a failure the number reported is
    // also the index of the first bad entry.
    while (reader.ReadSetting(u"0A1B"_s, Key(loaded), QString()) == Entry(loaded))
        ++loaded;
    QCOMPARE(loaded, count);
    QCOMPARE(reader.ReadSetting(u"0A1B"_s, Key(count), u"end"_s), u"end"_s);
}

void TestSettingsValues::locateSettingsFile_data()
{
    // Each row states where the program stands and what the environment says. The placeholders are
    // filled in by the test, as the scratch folder has another path on each run.
    QTest::addColumn<QString>("programDir"); // "writable", "read-only" or "missing"
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("xdg");        // "<unset>" or the variable's value
    QTest::addColumn<QString>("expected");   // with {dir}, {xdg}, {home}

    const QString beside = u"{dir}/tonewell.ini"_s;
    const QString inXdg = u"{xdg}/tonewell/tonewell.ini"_s;
    const QString inHome = u"{home}/.config/tonewell/tonewell.ini"_s;
    // The user's config folder, unless a file already stands beside the program.
    QTest::newRow("writable directory") << u"writable"_s << false << u"{xdg}"_s << inXdg;
    QTest::newRow("writable directory, XDG unset") << u"writable"_s << false << u"<unset>"_s
                                                   << inHome;
    QTest::newRow("writable directory with file") << u"writable"_s << true << u"{xdg}"_s << beside;
    // A file beside the program is chosen even where it cannot be replaced; the three rows with a
    // read-only folder and no file go to the config folder, as the writable one does.
    QTest::newRow("file in read-only directory") << u"read-only"_s << true << u"{xdg}"_s << beside;
    QTest::newRow("read-only directory") << u"read-only"_s << false << u"{xdg}"_s << inXdg;
    // Set but empty gives the same result as unset.
    QTest::newRow("read-only directory, XDG empty") << u"read-only"_s << false << QString()
                                                    << inHome;
    // A relative path is passed over and the home folder is used, so the result does not depend on
    // the working directory.
    QTest::newRow("read-only directory, XDG relative") << u"read-only"_s << false
                                                       << u"relative/config"_s << inHome;
    QTest::newRow("missing directory") << u"missing"_s << false << u"{xdg}"_s << inXdg;
}

void TestSettingsValues::locateSettingsFile()
{
    QFETCH(QString, programDir);
    QFETCH(bool, fileThere);
    QFETCH(QString, xdg);
    QFETCH(QString, expected);

    const QString dir = Dir().filePath(u"bin"_s);
    const QString home = Dir().filePath(u"home"_s);
    const QString xdgDir = Dir().filePath(u"xdg"_s);
    // For "missing" the path is passed on without the folder existing, and the lookup has to cope
    // with that.
    if (programDir != u"missing"_s)
        QVERIFY(QDir().mkpath(dir));
    // Must come before the folder is made read-only, or the file could not be created.
    if (fileThere)
        WriteBytes(dir + u"/tonewell.ini"_s, "[Window]\n");
    // Pointed into the scratch folder, so the result does not depend on the account that runs the
    // test.
    qputenv("HOME", QFile::encodeName(home));
    if (xdg == u"<unset>"_s)
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString(xdg).replace(u"{xdg}"_s, xdgDir)));

    // Optional, so that only the read-only rows restrict the folder and the restriction can be
    // ended right after the lookup.
    std::optional<ReadOnlyDir> readOnly;
    if (programDir == u"read-only"_s) {
        readOnly.emplace(dir);
        if (!readOnly->Works())
            QSKIP("cannot make a directory read-only here");
    }
    // Only the path is compared: no row asks for the file to exist at the place returned.
    const QString found = tw::LocateSettingsFile(dir);
    readOnly.reset();
    QCOMPARE(found, QString(expected)
                        .replace(u"{dir}"_s, dir)
                        .replace(u"{xdg}"_s, xdgDir)
                        .replace(u"{home}"_s, home));
}

QTEST_GUILESS_MAIN(TestSettingsValues)
#include "tst_settings_values.moc"
