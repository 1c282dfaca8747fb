#pragma once
// Windows bitmap files (.bmp) read and written by the program itself. Qt's
// own reader hands a 24-bit file back as a 32-bit picture, but the analyses
// accept only 24-bit pictures and must see what the file held: here a
// picture keeps its file's pixel format (24 bit -> Format_BGR888, 32 bit ->
// Format_RGB32, 16 bit -> Format_RGB555 or Format_RGB16, palette pictures ->
// Format_Indexed8).
//
// A bitmap file is outside input: every header size, offset and dimension is
// checked against the bytes there are before a pixel is read.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace corvala {

struct BmpResult {
    QImage picture;  // null when the file was refused
    QString error;   // why it was refused
};

// Decodes the bytes of a bitmap file (uncompressed or bit-field pictures of
// 1, 4, 8, 16, 24 or 32 bits, bottom-up or top-down).
BmpResult DecodeBmp(const QByteArray& bytes);
BmpResult ReadBmpFile(const QString& path);

// The bytes of a bitmap file: Format_BGR888 as 24 bit, Format_RGB32 as 32 bit,
// Format_Indexed8 as 8 bit with its palette; any other picture as 24 bit.
QByteArray EncodeBmp(const QImage& picture);
// Writes the file whole or not at all; the error text when it cannot.
std::optional<QString> WriteBmpFile(const QString& path, const QImage& picture);

}  // namespace corvala
