#pragma once
// The file dialogs for label files and passages written as audio, and the folder they start in: that
// of the last label file chosen in either, else the home folder.

#include <QString>

class QWidget;

namespace tw {

class LabelDialogs {
public:
    // The dialogs open over parent.
    explicit LabelDialogs(QWidget* parent) : m_parent(parent) { }

    // The path chosen, or empty when the dialog was cancelled.
    QString AskFileToSave(const QString& title, const QString& suggestedName);
    QString AskFileToOpen(const QString& title);

private:
    QString Folder() const;
    // Keeps the folder of a chosen path for the next dialog; returns the path.
    QString Remember(const QString& path);

    QWidget* m_parent;
    QString m_folder;
};

} // namespace tw
