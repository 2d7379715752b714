#include "player/Lifecycle.h"

#include "device/CdDevice.h"
#include "player/Disc.h"
#include "player/Keeping.h"
#include "player/LabelFiles.h"
#include "player/PassageAudio.h"
#include "player/Player.h"
#include "player/StatusPass.h"
#include "player/Volume.h"
#include "player/Waveform.h"
#include "player/WindowPort.h"
#include "settings/DiscPlaces.h"
#include "settings/SettingsFile.h"
#include "timeline/Layout.h"
#include "types/RunStep.h"
#include "types/Warn.h"

#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

int ReadTwips(Player& p, const SettingKey& key, int defaultValue)
{
    const QString text = p.Settings.ReadSetting(key, QString::number(defaultValue));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

namespace {

// A window wider than the screen is one a window manager stretched (or a file says so): it is
// neither opened nor stored wider than the screen.
int FitWidth(int width, int screenWidth)
{
    return screenWidth > 0 ? std::min(width, screenWidth) : width;
}

} // namespace

QRect StoredWindowRect(Player& p)
{
    const int width = FitWidth(ReadTwips(p, WindowWidthKey, DefaultWidth), p.Window.ScreenSize().width());
    return QRect(ReadTwips(p, WindowLeftKey, DefaultLeft), ReadTwips(p, WindowTopKey, DefaultTop), width,
                 CompactHeight);
}

QRect WindowRectToStore(const QRect& window, int screenWidth, int screenHeight)
{
    // C++'s % keeps the sign of the left operand, as the stored values expect.
    const int x = screenWidth > 0 ? window.x() % screenWidth : window.x();
    const int y = screenHeight > 0 ? window.y() % screenHeight : window.y();
    return QRect(x, y, FitWidth(window.width(), screenWidth), window.height());
}

bool Startup(Player& p)
{
    WindowState& S = p.S;
    S.ViewStart = 0;
    S.ViewEnd = 1000;
    if (S.RecoveryDir.isEmpty())
        S.RecoveryDir = LocateStateDir();
    if (S.DiscPlacesFile.isEmpty())
        S.DiscPlacesFile = LocateDiscPlacesFile();

    p.Window.SetWindowRect(StoredWindowRect(p));
    p.Window.ShowWindow();
    p.Window.ProcessPendingEvents();
    if (S.Closing)
        return false;

    for (int attempt = 0; p.CD.Mode() == ModeNotOpen; ++attempt) {
        if (attempt == OpenAttempts) {
            Warn(u"the CD device did not open"_s);
            p.Window.SetCaption(u"No CD Device"_s);
            return false;
        }
        if (attempt > 0)
            QThread::msleep(OpenRetryMs);
        RunStep("opening the CD device", [&] { p.CD.Command(DeviceCommand::Open); });
        p.Window.ProcessPendingEvents();
        if (S.Closing)
            return false;
    }

    S.Loaded = true;
    RestoreVolume(p);
    RestoreWaveform(p);
    p.CD.SetUpdateInterval(StatusPassMs);
    // A failing first read leaves no disc known; the status pass reads again.
    RunStep("reading the table of contents", [&] { ReadTOC(p); });
    return true;
}

void Shutdown(Player& p)
{
    if (p.S.Closing)
        return;
    p.S.Closing = true;
    // Labels still being read go into the list first, so the save question offers them too.
    FinishLabelImport(p);
    // A passage half written is no file to keep: it is cancelled, and nothing of it stays.
    EndPassageExport(p);
    const SaveAnswer answer = AskToSaveEDL(p);
    const int volume = VolumePercent(p);
    RunStep("closing the CD device", [&] { p.CD.Command(DeviceCommand::Close); });

    const QSize screen = p.Window.ScreenSize();
    const QRect r = WindowRectToStore(p.Window.WindowRect(), screen.width(), screen.height());
    // The four keys in the order X, Y, dX, dY, after the list when it is saved: one replacement
    // of the file for all of it. The names are the program's own and always storable, and a
    // file that cannot be replaced at shutdown has no one left to tell.
    const auto windowKeys = [&] {
        (void)p.Settings.WriteSetting(WindowLeftKey, QString::number(r.x()));
        (void)p.Settings.WriteSetting(WindowTopKey, QString::number(r.y()));
        (void)p.Settings.WriteSetting(WindowWidthKey, QString::number(r.width()));
        (void)p.Settings.WriteSetting(WindowHeightKey, QString::number(r.height()));
        WriteVolumeIfChanged(p, volume);
    };
    if (answer == SaveAnswer::Yes)
        SaveEDL(p, windowKeys);
    else
        (void)p.Settings.Update(windowKeys);
}

void EndUnasked(Player& p)
{
    p.S.Closing = true;
    EndPassageExport(p);
    KeepUnsavedList(p);
    RunStep("closing the CD device", [&] { p.CD.Command(DeviceCommand::Close); });
}

} // namespace tw
