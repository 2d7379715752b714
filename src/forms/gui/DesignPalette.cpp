#include "forms/gui/DesignPalette.h"

#include <QFontDatabase>

namespace tw {

// The design's colours, every role of them: the grey of the window and of the picture strips,
// black text, white ground for the ruler, the caption box and the list, the dark blue of a
// selection. A desktop theme's colours are never mixed in: a dark theme's light text would
// stand on the grey, and its dark ground behind the ruler's black. The help window, the boxes
// and the popup menu are windows of their own and follow the theme whole.
QPalette DesignPalette()
{
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    QPalette p;
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, DesignGrey},       {QPalette::WindowText, black},
        {QPalette::Button, DesignGrey},       {QPalette::ButtonText, black},
        {QPalette::Base, white},              {QPalette::AlternateBase, white},
        {QPalette::Text, black},              {QPalette::BrightText, white},
        {QPalette::Light, white},             {QPalette::Midlight, DesignEtchLight},
        {QPalette::Mid, QColor(0xA0, 0xA0, 0xA0)}, {QPalette::Dark, DesignDarkGrey},
        {QPalette::Shadow, black},            {QPalette::Highlight, QColor(0x00, 0x00, 0x80)},
        {QPalette::HighlightedText, white},   {QPalette::PlaceholderText, DesignDarkGrey},
        {QPalette::Link, QColor(0x00, 0x00, 0xFF)}, {QPalette::LinkVisited, QColor(0x80, 0x00, 0x80)},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1)}, {QPalette::ToolTipText, black},
    };
    for (const auto& r : roles)
        p.setColor(r.role, r.colour);
    // Disabled controls show grey text, as the design's do.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, DesignDarkGrey);
    p.setColor(QPalette::Disabled, QPalette::Highlight, DesignDarkGrey);
    return p;
}

QFont DesignFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25);
    return font;
}

} // namespace tw
