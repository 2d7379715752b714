#pragma once
// The one way the program tells the terminal of something the window does not show.

#include <QString>

namespace tw {

// Writes "tonewell: line" and a line end to standard error, in the locale's encoding.
void Warn(const QString& line);

} // namespace tw
