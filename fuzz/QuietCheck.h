#pragma once
// The program writes to standard error only its own one-line reports ("tonewell: ..."); a
// library it calls (libcue, libcdio) that prints there is a finding. While a QuietCheck lives,
// descriptor 2 goes to a file in memory; Foreign() ends that and gives any line written that is
// not one of the program's own. A crash inside the capture writes its report there too, where
// it is lost: the run then ends with no report, and the finding is read under gdb.

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace tw {

class QuietCheck {
public:
    QuietCheck()
    {
        static const int memory = memfd_create("fuzz-stderr", 0);
        m_memory = memory;
        if (m_memory < 0)
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (ftruncate(m_memory, 0) != 0 || lseek(m_memory, 0, SEEK_SET) != 0)
            std::abort();
        dup2(m_memory, STDERR_FILENO);
    }
    ~QuietCheck() { Restore(); }
    QuietCheck(const QuietCheck&) = delete;
    QuietCheck& operator=(const QuietCheck&) = delete;

    std::string Foreign()
    {
        Restore();
        std::string text(4096, '\0');
        const ssize_t n = m_memory < 0 ? 0 : pread(m_memory, text.data(), text.size(), 0);
        text.resize(n > 0 ? size_t(n) : 0);
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            if (text.compare(at, 10, "tonewell: ") != 0 && !RefusedAllocation(text, at, end))
                return text.substr(at, std::min<size_t>(end - at, 300));
            at = end + 1;
        }
        return {};
    }

private:
    // A target that lets the allocator answer a request beyond memory with null (as the C
    // library does, silently) gets the sanitizer's own note of it, "==PID==WARNING:
    // AddressSanitizer failed to allocate 0x... bytes": not a line the library wrote.
    static bool RefusedAllocation(const std::string& text, size_t at, size_t end)
    {
        static const std::string note = "==WARNING: AddressSanitizer failed to allocate 0x";
        const size_t found = text.find(note, at);
        return text.compare(at, 2, "==") == 0 && found != std::string::npos && found < end;
    }

    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    int m_memory = -1;
    int m_saved = -1;
};

} // namespace tw
