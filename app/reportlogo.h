#pragma once
// The report logo of the settings dialog: the design picture it starts
// with, the cleared logo, and which uploaded files are read (by extension).

#include <QImage>
#include <QString>

#include <optional>

// The dialog's design picture (`ImgLogoDefault`), its words in the current
// language.
QImage DefaultLogoPicture();
// A cleared logo: 240 x 130, the design picture drawn at its top left.
QImage ClearedLogo();

struct UploadedLogo {
    // Nothing when the extension is neither ".BMP" nor ".JPG" (any case):
    // such a file is not read at all.
    std::optional<QImage> picture;
    // The file could not be decoded.
    bool failed = false;
};
UploadedLogo ReadUploadedLogo(const QString& path);
