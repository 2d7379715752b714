// Build-time tool: writes the program's icon, as the window draws it, into a hicolor icon theme
// tree, so the desktop entry shows the same picture as the running window.
//
//   tonewell_render_icons OUTDIR NAME SIZE...
//   writes OUTDIR/hicolor/<SIZE>x<SIZE>/apps/NAME.png for each SIZE and the same drawing as
//   vectors in OUTDIR/hicolor/scalable/apps/NAME.svg

#include "forms/gui/AppIcon.h"

#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>

using namespace Qt::StringLiterals;

namespace {

bool WriteScalable(const QString& outDir, const QString& name)
{
    const QString dir = outDir + u"/hicolor/scalable/apps"_s;
    if (!QDir().mkpath(dir))
        return false;
    // The drawing's own 32-unit square as the view box; the nominal size is the one the
    // picture was designed at.
    constexpr int Design = 32;
    QSvgGenerator svg;
    svg.setFileName(dir + u'/' + name + u".svg"_s);
    svg.setSize(QSize(Design, Design));
    svg.setViewBox(QRect(0, 0, Design, Design));
    svg.setTitle(u"ToneWell"_s);
    svg.setDescription(u"A silver compact disc with a curved arrow over it"_s);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    tw::PaintApplicationIcon(painter, Design);
    return painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: tonewell_render_icons OUTDIR NAME SIZE...\n", stderr);
        return 2;
    }
    // Painting needs no screen; the offscreen platform keeps the tool working on a build machine
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "tonewell_render_icons: bad size '%s'\n", argv[i]);
            return 2;
        }
        const QString dir = u"%1/hicolor/%2x%2/apps"_s.arg(outDir).arg(size);
        const QString file = dir + u'/' + name + u".png"_s;
        if (!QDir().mkpath(dir) || !tw::ApplicationIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "tonewell_render_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    if (!WriteScalable(outDir, name)) {
        std::fprintf(stderr, "tonewell_render_icons: cannot write the scalable icon in %s\n",
                     qPrintable(outDir));
        return 1;
    }
    return 0;
}
