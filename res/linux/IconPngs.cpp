// Writes the full-colour images of the program's icon (res/icon/DrawMainIcon.cpp draws it as an
// .ico) as PNG files, one per size: SIZE.png, for the desktop's icon theme; and the same pixels
// as they are, SIZE.bgra (rows top down, 4 bytes a pixel in the order blue, green, red, alpha,
// not premultiplied: X11's 32-bit ARGB icon words, little-endian), for the window icon, which
// the program then hands to the window system as it is.
//
//   IconPngs INPUT.ico OUTPUT_FOLDER
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdio>

namespace {

// The bits per pixel of each image, from the icon's directory: 6 bytes of header, then 16 per
// image with its bit count at offset 6.
QList<int> BitCounts(const QByteArray& icon) {
    QList<int> counts;
    if (icon.size() < 6) return counts;
    const int images = static_cast<uchar>(icon[4]) | static_cast<uchar>(icon[5]) << 8;
    for (int i = 0; i < images && 6 + 16 * (i + 1) <= icon.size(); ++i) {
        const int at = 6 + 16 * i + 6;
        counts.append(static_cast<uchar>(icon[at]) | static_cast<uchar>(icon[at + 1]) << 8);
    }
    return counts;
}

bool WriteBgra(const QImage& image, const QString& output) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const char pixel[4] = {char(qBlue(row[x])), char(qGreen(row[x])), char(qRed(row[x])), char(qAlpha(row[x]))};
            if (file.write(pixel, 4) != 4) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.ico OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QList<int> bitCounts = BitCounts(file.readAll());
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "ico");
    int written = 0;
    for (int i = 0; i < bitCounts.size(); ++i) {
        if (bitCounts[i] != 32 || !reader.jumpToImage(i)) continue;
        const QImage image = reader.read();
        const QString output = QString::fromLocal8Bit(argv[2]) + "/" + QString::number(image.width());
        if (image.isNull() || !image.save(output + ".png", "PNG") || !WriteBgra(image, output + ".bgra")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "%s holds no full-colour image\n", argv[1]);
        return 1;
    }
    return 0;
}
