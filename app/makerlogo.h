#pragma once
// The maker's logo as the program draws it itself: the splash window shows it
// where no "LogoSPL.bmp" is supplied, and every report prints it as the fixed
// logo in the centre of its page footer.

#include <QImage>

QImage builtInMakerLogo();
