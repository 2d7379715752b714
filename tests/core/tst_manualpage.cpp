// The manual page against the program: the options it describes are the ones --help lists, its
// version is the program's, and the files it names are where the program keeps them.

#include "ManualPage.h"

#include "app/CommandLine.h"
#include "settings/DiscPlaces.h"
#include "settings/SettingsFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::testing;

namespace {

// The option lines of --help, each up to the spaces before its description.
QStringList HelpOptions()
{
    const QString help = AnswerArguments(ParseArguments({u"tonewell"_s, u"--help"_s}))->Out;
    static const QRegularExpression option(u"^  (-\\S.*?)(?:  |$)"_s, QRegularExpression::MultilineOption);
    QStringList options;
    for (const auto& m : option.globalMatch(help))
        options << m.captured(1);
    return options;
}

QString FilesItemBody(const QString& tag)
{
    for (const ManualItem& item : ManualItems(u"FILES"_s)) {
        if (item.Tag == tag)
            return item.Body;
    }
    return {};
}

// Sets an environment variable for the life of the object, and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestManualPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void describesTheOptionsHelpLists();
    void namesTheProgramsVersion();
    void namesTheFilesWhereTheProgramKeepsThem_data();
    void namesTheFilesWhereTheProgramKeepsThem();
};

void TestManualPage::describesTheOptionsHelpLists()
{
    QVERIFY2(!ManualPageSource().isEmpty(), "docs/tonewell.1 cannot be read");
    QStringList described;
    for (const ManualItem& item : ManualItems(u"OPTIONS"_s))
        described << item.Tag;
    const QStringList listed = HelpOptions();
    QVERIFY(!listed.isEmpty());
    for (const QString& option : listed)
        QVERIFY2(described.contains(option), qPrintable(u"the manual page does not describe "_s + option));
    for (const QString& option : described)
        QVERIFY2(listed.contains(option), qPrintable(u"--help does not list "_s + option));
    // Both say that the window system's own options are taken.
    QString options;
    for (const QString& line : ManualPageSource().section(u".SH OPTIONS"_s, 1).section(u".SH "_s, 0, 0).split(u'\n'))
        options += RoffLineText(line) + u' ';
    QVERIFY2(options.contains(u"-platform"_s), "the manual page's OPTIONS do not mention -platform");
}

void TestManualPage::namesTheProgramsVersion()
{
    const QString header = ManualPageSource().section(u'\n', 2, 2);
    QVERIFY2(header.startsWith(u".TH TONEWELL 1 "_s), qPrintable(header));
    QVERIFY2(header.contains(u"\"ToneWell "_s + QLatin1StringView(TONEWELL_VERSION) + u'"'), qPrintable(header));
}

void TestManualPage::namesTheFilesWhereTheProgramKeepsThem_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("tag");       // the item of FILES
    QTest::addColumn<QString>("unset");     // what the item says the place is without the variable
    QTest::addColumn<int>("which");         // 0 the settings file, 1 the recovery folder, 2 the discs' places

    QTest::newRow("settings") << "XDG_CONFIG_HOME"_ba << u"$XDG_CONFIG_HOME/tonewell/tonewell.ini"_s
                              << u"~/.config/tonewell/tonewell.ini"_s << 0;
    QTest::newRow("recovery") << "XDG_STATE_HOME"_ba << u"$XDG_STATE_HOME/tonewell/unsaved-<disc id>.ini"_s
                              << u"~/.local/state/tonewell/"_s << 1;
    QTest::newRow("discs' places") << "XDG_DATA_HOME"_ba << u"$XDG_DATA_HOME/tonewell/discs.ini"_s
                                   << u"~/.local/share/tonewell/"_s << 2;
}

void TestManualPage::namesTheFilesWhereTheProgramKeepsThem()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, tag);
    QFETCH(QString, unset);
    QFETCH(int, which);
    const QString body = FilesItemBody(tag);
    QVERIFY2(!body.isEmpty(), qPrintable(u"FILES has no item "_s + tag));
    QVERIFY2(body.contains(unset), qPrintable(body));

    QTemporaryDir programDir; // with no tonewell.ini beside the program
    QVERIFY(programDir.isValid());
    const auto place = [&]() -> QString {
        switch (which) {
        case 0: return LocateSettingsFile(programDir.path());
        case 1: return LocateStateDir() + u"/unsaved-<disc id>.ini"_s;
        default: return LocateDiscPlacesFile();
        }
    };
    const ScopedEnv home("HOME", "/home/someone");
    {
        const ScopedEnv set(variable.constData(), "/xdg");
        QCOMPARE(place(), QString(tag).replace(u'$' + QString::fromLatin1(variable), u"/xdg"_s));
    }
    const ScopedEnv empty(variable.constData(), "");
    QVERIFY2(place().startsWith(QString(unset).replace(u'~', u"/home/someone"_s)), qPrintable(place()));
}

QTEST_GUILESS_MAIN(TestManualPage)
#include "tst_manualpage.moc"
