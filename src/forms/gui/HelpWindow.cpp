#include "forms/gui/HelpWindow.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// Room left beside a picture for the indent of a list item or the padding of a table cell.
constexpr int PictureSlackPx = 24;

// The size a picture has of its own, in the window's pixels; empty when it cannot be read.
QSizeF NaturalSize(const QVariant& resource)
{
    if (resource.canConvert<QImage>()) {
        const QImage image = resource.value<QImage>();
        return image.isNull() ? QSizeF() : QSizeF(image.size()) / image.devicePixelRatio();
    }
    if (resource.canConvert<QPixmap>()) {
        const QPixmap pixmap = resource.value<QPixmap>();
        return pixmap.isNull() ? QSizeF() : QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    }
    return {};
}

} // namespace

HelpWindow::HelpWindow(QWidget* owner) : QTextBrowser(owner)
{
    setObjectName(u"HelpWindow"_s);
    setWindowFlag(Qt::Window, true);
    setWindowTitle(u"ToneWell Help"_s);
    setOpenExternalLinks(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // A command line in a <pre> wraps at the window's edge rather than running past it.
    document()->setDefaultStyleSheet(u"pre { white-space: pre-wrap; }"_s);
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

void HelpWindow::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    QTextBrowser::doSetSource(name, type);
    FitImages();
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    FitImages();
}

void HelpWindow::FitImages()
{
    QTextDocument* doc = document();
    // The width the text has, counted as if the vertical scroll bar were shown, so that its
    // coming or going never makes a picture too wide.
    const qreal room = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width()
                     - 2 * doc->documentMargin() - PictureSlackPx;
    if (room <= 0)
        return;
    // Found first and changed after: a changed format may merge or split the fragments.
    struct Picture {
        int Position;
        int Length;
        QTextImageFormat Format;
    };
    QList<Picture> changes;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            const QSizeF natural = NaturalSize(doc->resource(QTextDocument::ImageResource, QUrl(image.name())));
            if (natural.width() <= 0)
                continue;
            const qreal wanted = std::min(natural.width(), room);
            if (image.hasProperty(QTextFormat::ImageWidth) && qFuzzyCompare(image.width(), wanted))
                continue;
            image.setWidth(wanted);
            image.setHeight(natural.height() * wanted / natural.width());
            changes.append({fragment.position(), fragment.length(), image});
        }
    }
    for (const Picture& picture : changes) {
        QTextCursor cursor(doc);
        cursor.setPosition(picture.Position);
        cursor.setPosition(picture.Position + picture.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.Format);
    }
}

} // namespace tw
