/*
 * Prints a warning as a printf argument, so percent signs stay literal.
 */
#include "types/Warn.h"

#include <cstdio>

namespace tw {

void Warn(const QString& line)
{
    std::fprintf(stderr, "tonewell: %s\n", line.toLocal8Bit().constData());
}

} // namespace tw
