#pragma once
// What the ruler shows, as numbers: the lines and labels of the background for a view, and
// the three marks of the overlay. Pure arithmetic; the renderer turns it into pixels.
// x is in ruler units (the disc spans 0 .. 10000), y from 0 (top) to 100 (bottom).

#include "types/TrackTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tw {

// COLORREF values, 0x00BBGGRR.
inline constexpr quint32 ColourBlack = 0x00000000;
inline constexpr quint32 ColourLightGrey = 0x00C0C0C0;
inline constexpr quint32 ColourTeal = 0x007F7F00;
inline constexpr quint32 ColourRed = 0x000000FF;
inline constexpr quint32 ColourMidGrey = 0x00A0A0A0; // the waveform, under the lines

struct RulerLine {
    double X = 0;
    double Top = 0;
    double Bottom = 100;
    quint32 Colour = ColourBlack;
    bool operator==(const RulerLine&) const = default;
};

struct RulerLabel {
    double X = 0; // where the text starts
    double Y = 8; // the text's top
    QString Text;
    bool operator==(const RulerLabel&) const = default;
};

// The text shown over the ruler from X on (a track's start) to the next tip's X.
struct RulerTrackTip {
    double X = 0;
    QString Text;
    bool operator==(const RulerTrackTip&) const = default;
};

struct RulerBackground {
    double Left = 0;      // the horizontal scale: visible window's left edge ...
    double Width = 10000; // ... and width, in ruler units
    QList<RulerLine> Lines;
    QList<RulerLabel> Labels;
    QList<RulerTrackTip> TrackTips; // in disc order; empty when the disc names no track
    // The disc's loudness drawn behind the lines (types/Loudness.h), over a disc of
    // DiscLength ms; empty when the waveform is not shown. DiscLength is 0 without a disc.
    QByteArray Loudness;
    TimeMs DiscLength = 0;
};

struct RulerOverlay {
    double Left = 0;
    double Width = 10000;
    double PositionX = 0; // red, full height
    double StartMarkX = 0; // teal, 75 .. 100
    double EndMarkX = 0;
    // What the ruler tells a screen reader: the position in ms and as the caption shows it, and
    // the two marks as the mark label shows them.
    TimeMs Position = 0;
    QString PositionText;
    QString StartMarkText;
    QString EndMarkText;
};

} // namespace tw
