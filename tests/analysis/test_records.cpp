/*
 * Checks the shared analysis state and the ownership of the dot records. The tests read and
 * overwrite global tables and the global plate type index, so the fixture resets that state before
 * each one. The chain test builds groups of dots with outlines by hand and uses the live edge
 * point count to show that freeing the head group releases every outline below it.
 */
#include "analysis/analysisrecords.h"
#include "analysis/picture.h"

#include <gtest/gtest.h>

using namespace corvala;

namespace {
class AnalysisRecords : public ::testing::Test {
protected:
    void SetUp() override { ResetAnalysisState(); }
};

// Allocates points + 1 edge points: the closed outline at (0,0), (1,1) and so on, plus a single
// open point. The caller owns the dot and both chains.
TDotRec* dotWithOutline(int points)
{
    auto* dot = new TDotRec;
    // Tail addresses the link to fill next, so the first point needs no special case and the chain
    // keeps its order.
    TEdgePoint** tail = &dot->ClosedOutline;
    for (int i = 0; i < points; ++i) {
        *tail = NewEdgePoint(i, i);
        tail = &(*tail)->Next;
    }
    dot->OpenOutline = NewEdgePoint(99, 99);
    return dot;
}
}  // namespace

TEST_F(AnalysisRecords, PlateTypeTableHoldsTheBuiltInRows)
{
    ASSERT_EQ(PlateTypeTable.size(), 13u);
    const TPlatetype& film = PlateTypeTable[2];
    EXPECT_EQ(film.Name, QStringLiteral("Film Neg"));
    EXPECT_DOUBLE_EQ(film.LightCorrection, -0.002);
    EXPECT_DOUBLE_EQ(film.DarkCorrection, 0.05);
    EXPECT_DOUBLE_EQ(film.ThresholdPosition, 0.6);
    EXPECT_EQ(film.Color, 3);
    EXPECT_EQ(film.Algorithmus, 0x80C0);
    EXPECT_EQ(film.Exposure, 200);
    EXPECT_EQ(PlateTypeTable[5].Name, QStringLiteral("Plastic Film"));
    EXPECT_DOUBLE_EQ(PlateTypeTable[5].ThresholdPosition, 0.33);
    EXPECT_EQ(PlateTypeTable[5].Exposure, 1400);
    EXPECT_EQ(PlateTypeTable[7].Positive, 1);
    EXPECT_EQ(PlateTypeTable[7].Register2, 114);
    for (int i = 8; i <= 12; ++i) {
        EXPECT_EQ(PlateTypeTable[i].Name, QStringLiteral("CUSTOM%1").arg(i - 7));
        EXPECT_EQ(PlateTypeTable[i].Algorithmus, 0xFFFF);
        EXPECT_EQ(PlateTypeTable[i].BrightenLevel, 0);
    }

    // Dirties a custom row first, so that the reset has to restore it rather than find it
    // untouched.
    PlateTypeTable[9].Name = QStringLiteral("Mine");
    PlateTypeTable[9].Algorithmus = 1;
    ResetAnalysisState();
    EXPECT_EQ(PlateTypeTable[9].Name, QStringLiteral("CUSTOM2"));
    EXPECT_EQ(PlateTypeTable[9].Algorithmus, 0xFFFF);
}

TEST_F(AnalysisRecords, PlateTypeIndexOutsideTheTableIsARangeError)
{
    gPlateTypeIdx = 12;
    EXPECT_EQ(CurrentPlateTypeRow().Name, QStringLiteral("CUSTOM5"));
    // The nearest indices on either side of the valid range 0 to 12.
    for (int bad : {-1, 13}) {
        gPlateTypeIdx = bad;
        EXPECT_THROW(CurrentPlateTypeRow(), AnalysisError);
    }
}

TEST_F(AnalysisRecords, ConstantTablesHaveTheirKneesAndEnds)
{
    EXPECT_EQ(BorderWeightY[147], 0);
    EXPECT_EQ(BorderWeightY[148], 1);
    EXPECT_EQ(BorderWeightY[240], 100);
    EXPECT_EQ(BorderWeightX[227], 0);
    EXPECT_EQ(BorderWeightX[228], 1);
    EXPECT_EQ(BorderWeightX[320], 100);
    EXPECT_EQ(BorderWeightX[228 + 50], 34);  // the 51st value of the rise
    EXPECT_DOUBLE_EQ(FuzzyFactors[3][0], 1000.0);
    EXPECT_DOUBLE_EQ(FuzzyFactors[6][6], 5.0);
    EXPECT_EQ(LookupX[21], 93);
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_DOUBLE_EQ(LookupY[i], LookupX[i]);
}

TEST_F(AnalysisRecords, FreeingChainsReleasesEveryPointOnceAndNullIsANoOp)
{
    FreeEdgeList(nullptr);
    FreeDots(nullptr);
    FreeDotGroups(nullptr);
    EXPECT_EQ(LiveEdgePointCount(), 0);

    auto* first = new TDotGroup;
    first->Dots = dotWithOutline(3);
    first->Dots->Next = dotWithOutline(4);
    first->Next = new TDotGroup;
    first->Next->Dots = dotWithOutline(1);
    // Closed plus open points per dot: 3 + 1 and 4 + 1 in the first group, 1 + 1 in the second, 11
    // in all.
    EXPECT_EQ(LiveEdgePointCount(), 3 + 1 + 4 + 1 + 1 + 1);

    FreeDotGroups(first);
    EXPECT_EQ(LiveEdgePointCount(), 0);
}
