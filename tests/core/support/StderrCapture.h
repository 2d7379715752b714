#pragma once
// What the code under test writes to standard error while one of these lives: the process's
// descriptor 2 goes to a temporary file until the capture ends.

#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace tw {

class StderrCapture {
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { Restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written since the capture began; the capture goes on.
    QString Text()
    {
        std::fflush(stderr);
        QFile copy(m_file.fileName());
        if (!copy.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(copy.readAll());
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace tw
