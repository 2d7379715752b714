#pragma once
// How the disc is played: at a speed in percent of normal, the pitch kept, and transposed by a
// number of semitones, the speed kept. Both are carried together from the engine to the reader
// thread, whose producer passes the disc's samples through untouched only when both are normal.

namespace tw {

struct PlayRate {
    int Speed = 100; // percent of normal
    int Pitch = 0;   // semitones up (negative: down)

    bool Normal() const { return Speed == 100 && Pitch == 0; }
    friend bool operator==(const PlayRate&, const PlayRate&) = default;
};

} // namespace tw
