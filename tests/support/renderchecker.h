#pragma once
// The render checker of every test: compares a rendered picture with a
// reference picture. The pixels whose colour differs beyond a tolerance are
// counted, and when there are too many, the reference, the rendering and a
// difference picture (the differing pixels in red over a faded reference) are
// left in <build>/test-output/ so a failure shows where it failed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdlib>

namespace corvala::test {

inline QString renderOutputDir()
{
    const QString dir = qEnvironmentVariable("CORVALAFLEXO_TEST_BINARY_DIR") + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir;
}

inline ::testing::AssertionResult renderingMatches(const QString& name, const QImage& reference,
                                                   const QImage& rendered, int colourTolerance = 0,
                                                   int allowedPixels = 0)
{
    if (reference.isNull() || rendered.isNull())
        return ::testing::AssertionFailure() << name.toStdString() << ": an image is empty";
    if (reference.size() != rendered.size()) {
        return ::testing::AssertionFailure()
               << name.toStdString() << ": sizes differ (" << reference.width() << "x" << reference.height()
               << " against " << rendered.width() << "x" << rendered.height() << ")";
    }
    const QImage a = reference.convertToFormat(QImage::Format_RGB32);
    const QImage b = rendered.convertToFormat(QImage::Format_RGB32);
    QImage diff(a.size(), QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* rd = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int delta = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            if (delta > colourTolerance) {
                ++differing;
                rd[x] = qRgb(255, 0, 0);
            } else {
                const int grey = 192 + qGray(ra[x]) / 4;
                rd[x] = qRgb(grey, grey, grey);
            }
        }
    }
    if (differing <= allowedPixels)
        return ::testing::AssertionSuccess();
    const QString base = renderOutputDir() + QLatin1Char('/') + name;
    a.save(base + QStringLiteral("-reference.png"));
    b.save(base + QStringLiteral("-rendered.png"));
    diff.save(base + QStringLiteral("-diff.png"));
    return ::testing::AssertionFailure() << name.toStdString() << ": " << differing << " pixels differ (allowed "
                                         << allowedPixels << "); see " << base.toStdString() << "-diff.png";
}

// Compares with a reference picture kept in the source tree, named after its
// file. CORVALA_UPDATE_REFERENCE=1 first writes the rendering as the new
// reference (look at it before committing it).
inline ::testing::AssertionResult matchesReferencePicture(const QImage& rendered, const QString& referencePath,
                                                          int colourTolerance = 0, int allowedPixels = 0)
{
    if (qEnvironmentVariableIntValue("CORVALA_UPDATE_REFERENCE") == 1)
        rendered.save(referencePath);
    const QImage reference(referencePath);
    if (reference.isNull())
        return ::testing::AssertionFailure() << "no reference picture " << referencePath.toStdString();
    return renderingMatches(QFileInfo(referencePath).completeBaseName(), reference, rendered, colourTolerance,
                            allowedPixels);
}

}  // namespace corvala::test
