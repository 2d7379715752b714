/*
 * Lists the stored passages of every disc, with the place each disc was found, as text or JSON.
 */
#include "app/PassageCommands.h"

#include "app/CommandLine.h"

#include "editlist/AllPassages.h"
#include "settings/DiscPlaces.h"
#include "settings/ProfileFormat.h"
#include "settings/SettingsFile.h"

using namespace Qt::StringLiterals;

namespace tw {

CommandOutcome ListPassages(SettingsFile& settings, const QString& placesFile, bool json)
{
    // Checked first: an unreadable settings file shows every list empty, and would pass for one
    // without passages.
    if (const Result<> readable = settings.Readable(); !readable)
        return {1, {}, CommandLineMessage(readable.Why())};
    const std::vector<Passage> passages = ReadAllPassages(settings.Document(), ReadDiscPlaces(placesFile));
    return {0, json ? QString::fromUtf8(PassagesJson(passages)) : PassagesText(passages), {}};
}

} // namespace tw
