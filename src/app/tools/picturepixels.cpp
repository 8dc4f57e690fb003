// Build tool: writes a picture's pixels as a C++ source file, so the program shows the picture
// without decoding it. Usage: picturepixels <picture> <out.cpp> <name>
// The source defines <name>Width, <name>Height and <name>Pixels (32-bit RGB, 0xffRRGGBB, rows
// top to bottom, no padding).
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: picturepixels <picture> <out.cpp> <name>\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "picturepixels: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray name(argv[3]);
    QByteArray out;
    out += "// Written by picturepixels from " + QFile::encodeName(QString::fromLocal8Bit(argv[1])) + "\n";
    out += "#include <cstdint>\n";
    out += "extern const int " + name + "Width = " + QByteArray::number(picture.width()) + ";\n";
    out += "extern const int " + name + "Height = " + QByteArray::number(picture.height()) + ";\n";
    out += "alignas(16) extern const std::uint32_t " + name + "Pixels[] = {";
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((y * picture.width() + x) % 8 == 0)
                out += "\n";
            out += "0x" + QByteArray::number(row[x], 16) + "u,";
        }
    }
    out += "\n};\n";
    QSaveFile f(QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        std::fprintf(stderr, "picturepixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
