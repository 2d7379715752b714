#pragma once
// The folder a fuzz target writes its files into. The sheet or table under test is written
// again for every input, so the folder is made in memory (/dev/shm) where there is one: on a
// disk file system the truncate and the block discard of each rewrite took most of the time.
// The folder goes at a normal exit; a run that ends in a finding leaves it for a look.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QString>

namespace tw {

inline QString MakeScratchFolder(const char* target)
{
    const char* root = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(root) + "/tonewell-fuzz-" + target + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "%s fuzz: cannot make a folder in %s\n", target, root);
        std::abort();
    }
    static QString made;
    made = QString::fromLocal8Bit(pattern.c_str());
    std::atexit([] { QDir(made).removeRecursively(); });
    return made;
}

} // namespace tw
