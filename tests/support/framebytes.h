#pragma once
// Frames compared byte for byte: a 24-bit picture in which every byte tells
// its place (so a shifted, mirrored or converted copy shows), its bytes row
// after row without padding, and the comparison of two pictures.

#include <QByteArray>
#include <QImage>

namespace corvala::test {

inline QImage patternPicture(QSize size, int seed)
{
    QImage picture(size, QImage::Format_BGR888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < size.width() * 3; ++x)
            row[x] = uchar((x * 7 + y * 13 + seed) % 251);
    }
    return picture;
}

inline QByteArray packed(const QImage& picture)
{
    QByteArray bytes;
    for (int y = 0; y < picture.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 3);
    return bytes;
}

// Both 24-bit, of one size, with the same bytes.
inline bool sameBytes(const QImage& a, const QImage& b)
{
    return a.format() == QImage::Format_BGR888 && b.format() == QImage::Format_BGR888 && a.size() == b.size()
           && packed(a) == packed(b);
}

}  // namespace corvala::test
