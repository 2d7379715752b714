#pragma once
// The help window: the help document shown in a text browser, opened at its contents. The
// main window owns one and brings it forward again when help is asked for a second time. The
// document is fitted to the window's width, so that it reads without scrolling sideways.

#include <QTextBrowser>

namespace tw {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);

    // Loads the document (when it is another one) and scrolls to its "contents" anchor.
    void ShowContents(const QString& path);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows every picture at its own size, or scaled down to the width there is.
    void FitImages();
};

} // namespace tw
