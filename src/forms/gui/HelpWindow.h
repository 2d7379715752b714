#pragma once
// The help window: the help document shown in a text browser, opened at its contents. The
// main window owns one and brings it forward again when help is asked for a second time.

#include <QTextBrowser>

namespace tw {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);

    // Loads the document (when it is another one) and scrolls to its "contents" anchor.
    void ShowContents(const QString& path);
};

} // namespace tw
