// Build tool: draws an SVG picture as PNG files of square sizes, for icons that the program
// then loads without Qt Svg, its icon engine or the image plugins.
//
//   kanji_render_icon PICTURE.svg OUT_STEM SIZE...
//
// writes OUT_STEM-SIZE.png for each size.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kanji_render_icon PICTURE.svg OUT_STEM SIZE...\n");
        return 2;
    }
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    if (!picture.isValid()) {
        std::fprintf(stderr, "kanji_render_icon: %s is not an SVG picture\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "kanji_render_icon: %s is not a size\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.render(&painter);
        painter.end();
        const QString out = QString::fromLocal8Bit(argv[2]) + QStringLiteral("-%1.png").arg(size);
        // Stored without compression: the program reads it at start-up, and inflating costs
        // more than the few kilobytes it would save.
        if (!image.save(out, "PNG", 100)) {
            std::fprintf(stderr, "kanji_render_icon: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
