// The sample screens the build lays into the program folder: every one is
// there, named with its truth, and reads as its name says through the
// automatic analysis with the plate type a first run uses ("Coated Paper",
// which reads the ink), within the tolerances the README promises.

#include "samples/samplescreens.h"
#include "tests/support/analysispipeline.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace corvala;

namespace {

constexpr int kCoatedPaperRow = 4;

QString sampleFolder()
{
    return test::builtProgramDir() + "/Samples";
}

}  // namespace

TEST(SampleScreens, TheBuildRendersEveryToneAtBothAnglesNamedWithItsTruth)
{
    QStringList expected;
    for (int angle : {0, 45})
        for (int percent : {10, 30, 50, 70, 90})
            expected << QStringLiteral("screen-150lpi-%1deg-%2pct.png").arg(angle).arg(percent);
    QStringList present = QDir(sampleFolder()).entryList({"*.png"}, QDir::Files);
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
    for (const QString& name : present) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(samples::sampleTruth(name).has_value());
        const QImage picture(QDir(sampleFolder()).filePath(name));
        EXPECT_EQ(picture.size(), QSize(1280, 1024));
    }
    EXPECT_FALSE(samples::sampleTruth("screen-150lpi-45deg-100pct.png"));
    EXPECT_FALSE(samples::sampleTruth("screen-150lpi-45deg-30pct.bmp"));
}

TEST(SampleScreens, EachSampleAnalysesToTheDotAreaAndRulingInItsName)
{
    const QStringList names = QDir(sampleFolder()).entryList({"screen-*.png"}, QDir::Files);
    ASSERT_EQ(names.size(), 10);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const samples::SampleTruth truth = *samples::sampleTruth(name);
        const QImage picture =
            QImage(QDir(sampleFolder()).filePath(name)).convertToFormat(QImage::Format_BGR888);
        ResetAnalysisState();
        const test::PipelineResult result = test::runAutomaticAnalysis(viewOf(picture), kCoatedPaperRow);
        ASSERT_TRUE(result.found);
        EXPECT_NEAR(result.inkArea(), truth.dotAreaPercent, 1.5);
        EXPECT_NEAR(result.ruling(samples::kSamplePixelsPerInch), truth.lpi, truth.lpi * 0.02);
    }
}
