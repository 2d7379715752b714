/*
 * Runs the file dialogs and keeps the folder of the last chosen path, so that opening and saving
 * start from one shared place for as long as this object lives.
 */
#include "forms/gui/LabelDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
const QString LabelFileFilter = u"Label files (*.txt);;All files (*)"_s;
const QString AudioFileFilter = u"Audio files (*.flac *.wav);;All files (*)"_s;

// The files a save dialog offers: those of the kind of the name it suggests.
QString FilterFor(const QString& suggestedName)
{
    // Only what follows the last dot counts, in any case: "take.1.FLAC" gives "flac" and the audio
    // filter, while a name without a suffix gets the label filter.
    const QString suffix = QFileInfo(suggestedName).suffix().toLower();
    return suffix == u"flac"_s || suffix == u"wav"_s ? AudioFileFilter : LabelFileFilter;
}
} // namespace

QString LabelDialogs::Folder() const
{
    return m_folder.isEmpty() ? QDir::homePath() : m_folder;
}

QString LabelDialogs::Remember(const QString& path)
{
    // A cancelled dialog returns an empty path, which must not replace the remembered folder.
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    return path;
}

QString LabelDialogs::AskFileToSave(const QString& title, const QString& suggestedName)
{
    const QString start = QDir(Folder()).filePath(suggestedName);
    return Remember(QFileDialog::getSaveFileName(m_parent, title, start, FilterFor(suggestedName)));
}

QString LabelDialogs::AskFileToOpen(const QString& title)
{
    return Remember(QFileDialog::getOpenFileName(m_parent, title, Folder(), LabelFileFilter));
}

} // namespace tw
