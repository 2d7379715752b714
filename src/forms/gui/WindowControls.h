#pragma once
// The main window's controls, made at their design places with the design's names: the ruler,
// the two picture strips, the mark label, the caption box, the edit list and its four buttons.
// The window owns them; what they raise is the window's to connect.

class QLineEdit;
class QPushButton;
class QWidget;

namespace tw {

class ButtonStrip;
class EditListView;
class MarkLabel;
class RulerWidget;

struct WindowControls {
    RulerWidget* ruler = nullptr;
    ButtonStrip* moreButtons = nullptr;
    ButtonStrip* buttons = nullptr;
    MarkLabel* markLabel = nullptr;
    QLineEdit* captionBox = nullptr;
    EditListView* list = nullptr;
    QPushButton* butStore = nullptr;
    QPushButton* butPlay = nullptr;
    QPushButton* butDelete = nullptr;
    QPushButton* butClear = nullptr;

    // The caption box, the list and its four buttons, which only a disc makes of use.
    void SetEditControlsEnabled(bool enabled) const;
};

// Makes the controls in window. The edit controls start disabled; Play is the default button.
WindowControls BuildWindowControls(QWidget* window);

} // namespace tw
