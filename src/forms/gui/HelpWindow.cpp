#include "forms/gui/HelpWindow.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tw {

HelpWindow::HelpWindow(QWidget* owner) : QTextBrowser(owner)
{
    setObjectName(u"HelpWindow"_s);
    setWindowFlag(Qt::Window, true);
    setWindowTitle(u"ToneWell Help"_s);
    setOpenExternalLinks(true);
    resize(560, 620);
}

void HelpWindow::ShowContents(const QString& path)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(u"contents"_s);
    if (source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        setSource(url);
    else
        scrollToAnchor(u"contents"_s);
    show();
    raise();
    activateWindow();
}

} // namespace tw
