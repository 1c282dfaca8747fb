#pragma once
// PNG files of the result pictures, written with libpng and zlib. A picture
// is encoded in memory and then replaces its file in one rename, so a reader
// (the image windows, a report) never sees half a file and a failed write
// leaves no broken file behind.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace corvala {

// The compression level of the result pictures.
inline constexpr int kResultPictureLevel = 9;

// The picture as a 24-bit PNG (its pixels taken as blue, green, red bytes
// after conversion to 24 bit); nothing, with the reason in `error`, when
// libpng refuses it.
std::optional<QByteArray> EncodePng(const QImage& picture, int level, QString* error = nullptr);

// Encodes and writes the picture as `path`. 0, or the errno of the failing
// write (EINVAL when the picture cannot be encoded).
int WritePngFile(const QString& path, const QImage& picture, int level);

}  // namespace corvala
