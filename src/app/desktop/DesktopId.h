#pragma once
// The program's name on the desktop: the reverse-DNS id that names its desktop entry, its icon
// and its AppStream file, and the bus name under which media controllers find it.

#include <QString>

namespace tw {

// Set by the build from the one place the id is chosen (the root CMakeLists.txt).
inline QString DesktopFileId() { return QStringLiteral(TONEWELL_APP_ID); }

} // namespace tw
