#pragma once
// Turns what the window and the device report into the player's operations. The window
// raises intent ("cell 3 pressed with button 1", "key 114 with Shift"); the rules live in the
// player's operations (player/); this class only routes, in one place.

#include <QObject>
#include <QString>

namespace tw {

struct Player;

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(Player& player, QObject* parent = nullptr);

    // The disc the user named on the command line: if it cannot be opened, start-up says so.
    void SetNamedDisc(const QString& disc) { m_namedDisc = disc; }

public Q_SLOTS:
    void Load();
    void QueryUnload();
    void StatusUpdate();

    void ButtonsPressed(int button, int shift, double xTwips, double widthTwips);
    void MoreButtonsPressed(int button, int shift, double xTwips, double widthTwips);
    void RulerPressed(int button, int shift, double x);
    void Resized();
    void KeyDown(int keyCode, int shift);
    void CaptionBoxFocusChanged(bool focused);
    void StoreClicked();
    void PlayClicked();
    void DeleteClicked();
    void ClearClicked();
    void FreeSurfaceMouseUp(int button, int shift, int xTwips, int yTwips);
    void MenuTOC();
    void MenuEDL();
    void MenuOnTop();
    void MenuExportLabels();
    void MenuImportLabels();
    void MenuSpeed(int percent);
    void VolumeWheel(int notches);
    void DiscDropped(const QString& path);

private:
    Player& m_p;
    QString m_namedDisc;
    bool m_inPass = false; // a status pass, or a disc change, is running (and may be asking)
};

} // namespace tw
