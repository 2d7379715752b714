#include "forms/gui/LabelDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
const QString LabelFileFilter = u"Label files (*.txt);;All files (*)"_s;
} // namespace

QString LabelDialogs::Folder() const
{
    return m_folder.isEmpty() ? QDir::homePath() : m_folder;
}

QString LabelDialogs::Remember(const QString& path)
{
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    return path;
}

QString LabelDialogs::AskFileToSave(const QString& title, const QString& suggestedName)
{
    const QString start = QDir(Folder()).filePath(suggestedName);
    return Remember(QFileDialog::getSaveFileName(m_parent, title, start, LabelFileFilter));
}

QString LabelDialogs::AskFileToOpen(const QString& title)
{
    return Remember(QFileDialog::getOpenFileName(m_parent, title, Folder(), LabelFileFilter));
}

} // namespace tw
