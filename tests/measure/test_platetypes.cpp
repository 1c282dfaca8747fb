// Plate types without widgets: the settings code, the combo's layout, the
// custom types of Flex.ini, Lookup.ini and the switching rules.

#include "analysis/analysishelpers.h"
#include "analysis/analysisrecords.h"
#include "measure/measuresettings.h"
#include "measure/platetype.h"
#include "measure/platetypeswitch.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

using namespace corvala;

namespace {
// The working directory is asked for at each call, so the path follows the directory the test runs
// in.
QString flexPath()
{
    return QDir::current().filePath(QStringLiteral("Flex.ini"));
}

QString lookupPath()
{
    return QDir::current().filePath(QStringLiteral("Lookup.ini"));
}

// The low byte of the mask gives the eight criteria and bit 15 the second thresholding, so a mask
// below 0x8000 leaves Thresholding2 off. The remaining fields keep their defaults.
TPlateType typeWith(int color, int channel, std::uint16_t mask, int fuzzy)
{
    TPlateType type;
    type.Color = color;
    type.Channel = channel;
    TakeCriteriaMask(type, mask);
    type.Fuzzy = fuzzy;
    return type;
}

// Keeps what the switch asked of the window.
struct RecordingView : PlateTypeView {
    QList<int> rowsShown;
    QList<int> fuzzyPositions;
    QList<int> colours;
    int settingsReloads = 0;
    QList<int> exposures;
    QList<int> programmedExposures;

    void ShowPlateTypeRow(int row) override { rowsShown << row; }
    void SetFuzzyPosition(int position) override { fuzzyPositions << position; }
    void ShowColor(int color) override { colours << color; }
    void LoadActSettings() override { ++settingsReloads; }
    void TakeExposure(int exposure) override { exposures << exposure; }
    void ProgramCamera(const TPlatetype& row) override { programmedExposures << row.Exposure; }
};

class PlateTypeSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so they are reset before each one. SettingsRead comes last
        // because the switch writes no plate type to Flex.ini until it has been called.
        ResetAnalysisState();
        gActPlateType = TPlateType{};
        gPlateTypeComboIdx = 0;
        types.SettingsRead();
    }
    // The plate type the next start takes.
    int storedMethod() const { return ReadPlateTypeMethod(IniFile(flexPath())); }

    // The view comes before the switch, which refers to it. Tests clear it by assigning a new
    // value to the same object, so that reference stays good.
    RecordingView view;
    PlateTypeSwitch types{view, flexPath(), lookupPath()};
};
}  // namespace

TEST(PlateTypeRules, SettingsCodeJoinsColourChannelCriteriaFuzzyAndThresholding)
{
    struct Case {
        TPlateType type;
        bool thresholding2;
        const char* code;
    };
    // The first code reads: colour 4, channel 1, criteria FF as two hex digits, fuzzy 3,
    // thresholding 0, and a last digit that is 0 in all three cases. In the second, the 1 before
    // the last digit is the second thresholding.
    const Case cases[] = {
        {typeWith(4, 1, 0xFF, 3), false, "41FF300"},
        {typeWith(3, 3, 0x03, 0), true, "3303010"},
        {typeWith(0, 0, 0x0A, 6), false, "000A600"},
    };
    // The case is copied because the table is const and the thresholding flag is set on the type
    // before the code is made.
    for (Case c : cases) {
        c.type.Thresholding2 = c.thresholding2;
        EXPECT_EQ(GetSettingsId(c.type), QString::fromLatin1(c.code));
    }
}

TEST(PlateTypeRules, CriteriaMaskGivesEightCriteriaAndTheSecondThresholding)
{
    TPlateType type;
    // 0x80C1 splits into 0xC1 for the criteria and the top bit for the second thresholding. The
    // second call on the same object shows that a mask also turns off what an earlier one had set.
    TakeCriteriaMask(type, 0x80C1);
    EXPECT_EQ(CriteriaBits(type), 0xC1);
    EXPECT_TRUE(type.Thresholding2);
    TakeCriteriaMask(type, 0x7F00);  // bits 8..14 mean nothing
    EXPECT_EQ(CriteriaBits(type), 0);
    EXPECT_FALSE(type.Thresholding2);
}

TEST(PlateTypeRules, ComboIndexAndTableRowMapBothWays)
{
    // The combo has separators at 2 and 9, so rows 0 and 1 keep their number, rows 2 to 7 move up
    // by one and rows 8 to 12 by two. Row 8 is therefore item 10. A separator or an index outside
    // the list gives -1.
    const std::pair<int, int> comboToRow[] = {{0, 0},  {1, 1},  {2, -1},  {3, 2},  {8, 7},
                                              {9, -1}, {10, 8}, {14, 12}, {15, -1}, {-1, -1}};
    for (auto [combo, row] : comboToRow)
        EXPECT_EQ(PlateTypeRowOfComboIndex(combo), row) << combo;
    // In this direction a row outside the table falls back to the first item and not to -1.
    const std::pair<int, int> rowToCombo[] = {{0, 0}, {1, 1}, {2, 3}, {7, 8}, {8, 10}, {12, 14}, {13, 0}, {-1, 0}};
    for (auto [row, combo] : rowToCombo)
        EXPECT_EQ(ComboIndexOfPlateTypeRow(row), combo) << row;
}

TEST(PlateTypeRules, PickingASeparatorMovesPastItInTheDirectionOfTravel)
{
    QStringList items = {"Masked", "Vovur", kPlateTypeSeparator, "Film Negative", "b", "c", "d", "e", "f",
                         kPlateTypeSeparator, "Custom A"};
    // The second argument is the item that was selected before. Item 2 reached from 1 goes on to
    // 3, and reached from 3 goes back to 1, so the arrow keys do not get stuck on a separator.
    EXPECT_EQ(StepPastSeparator(2, 1, items), 3);   // coming from above
    EXPECT_EQ(StepPastSeparator(2, 3, items), 1);   // coming from below
    EXPECT_EQ(StepPastSeparator(9, 10, items), 8);
    EXPECT_EQ(StepPastSeparator(9, 8, items), 10);
    EXPECT_EQ(StepPastSeparator(4, 1, items), 4);   // no separator: unchanged
    items.removeLast();  // the separator is the last item: stays on it
    EXPECT_EQ(StepPastSeparator(9, 8, items), 9);
}

TEST(PlateTypeRules, FuzzyEndsClearCriteriaAndTheMiddleTakesThePlateTypeMask)
{
    // The array index is the bit number of the mask, so 0x81 stands for the first and the last
    // criterion.
    const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
    const std::array<bool, 8> fuzzyEnd{false, false, false, false, false, false, true, true};
    const std::array<bool, 8> restrictiveEnd{true, true, true, true, false, false, true, true};
    const std::array<bool, 8> mask0x81{true, false, false, false, false, false, false, true};
    // The two ends do not use the mask: criterion 6 is on in both although 0x81 lacks it. Between
    // them, positions 1 to 5 take the mask as it is and drop the criteria that were set before.
    EXPECT_EQ(CriteriaForFuzzy(0, all, 0x81), fuzzyEnd);
    EXPECT_EQ(CriteriaForFuzzy(6, all, 0x81), restrictiveEnd);
    for (int position = 1; position <= 5; ++position)
        EXPECT_EQ(CriteriaForFuzzy(position, all, 0x81), mask0x81) << position;
}

TEST(PlateTypeRules, CriteriaMaskTextIsDecimalOrDollarHexAndFallsBackToAll)
{
    // Hex digits may be lower case and blanks around the number are ignored. Text that is no
    // number, a negative value or one above 65535 gives 0xFFFF, which turns on all criteria and
    // the second thresholding.
    const std::pair<const char*, int> cases[] = {{"$FFFF", 0xFFFF}, {"$80c0", 0x80C0}, {"192", 192},
                                                 {" 7 ", 7},        {"abc", 0xFFFF},   {"70000", 0xFFFF},
                                                 {"-1", 0xFFFF},    {"", 0xFFFF}};
    for (auto [text, mask] : cases)
        EXPECT_EQ(ParseCriteriaMask(QString::fromLatin1(text)), mask) << text;
}

TEST(PlateTypeRules, CustomSectionsFillTableRowsEightToTwelve)
{
    ResetAnalysisState();
    // Section N fills row N + 7. The file mixes upper and lower case on purpose, since section and
    // key names are matched without regard to it, and it leaves out Custom2 to show the defaults.
    test::writeFile(flexPath(), "[Custom1]\nName=Flexo A\nAlgorithmus=$00C3\nColor=9\n"
                                "[custom3]\nNAME=A name that is much longer than thirty characters\n"
                                "Algorithmus=129\nColor=2\n");
    LoadCustomPlateNames(IniFile(flexPath()));
    EXPECT_EQ(PlateTypeTable[8].Name, "Flexo A");
    EXPECT_EQ(PlateTypeTable[8].Algorithmus, 0xC3);
    // Colour 9 is out of range and becomes 4, the same value a missing section gives.
    EXPECT_EQ(PlateTypeTable[8].Color, 4);
    EXPECT_EQ(PlateTypeTable[9].Name, "Custom2");
    EXPECT_EQ(PlateTypeTable[9].Algorithmus, 0xFFFF);
    EXPECT_EQ(PlateTypeTable[9].Color, 4);
    EXPECT_EQ(PlateTypeTable[10].Name, "A name that is much longer th");  // 29 characters
    EXPECT_EQ(PlateTypeTable[10].Algorithmus, 129);
    EXPECT_EQ(PlateTypeTable[10].Color, 2);
    EXPECT_EQ(PlateTypeTable[10].Exposure, 140);  // the other fields keep their values
}

TEST(PlateTypeRules, CustomComboItemsLeaveASeparatorWhereATypeIsRemoved)
{
    test::writeFile(flexPath(), "[Custom2]\nName=\n[Custom4]\nName=\n[Custom5]\nName=\n");
    const QStringList builtIn = {"0", "1", kPlateTypeSeparator, "3", "4", "5", "6", "7", "8"};
    const QStringList names = CustomPlateItemNames(IniFile(flexPath()));
    // A missing section gives the default name in capitals, whereas a section with an empty name
    // removes the type.
    EXPECT_EQ(names, QStringList({"CUSTOM1", "", "CUSTOM3", "", ""}));
    const QStringList items = WithCustomPlateItems(builtIn + QStringList{kPlateTypeSeparator, "old", "old"}, names);
    // The separator in place of the removed second type keeps the later ones at their index:
    // CUSTOM3 stays at item 12, which maps to row 10. The removed types at the end need no such
    // place, so nothing is left for them.
    EXPECT_EQ(items.mid(9), QStringList({kPlateTypeSeparator, "CUSTOM1", kPlateTypeSeparator, "CUSTOM3"}));
    // Without any custom type only the built-in items and the old separator stay.
    EXPECT_EQ(WithCustomPlateItems(builtIn + QStringList{kPlateTypeSeparator, "old"}, {"", "", "", "", ""}),
              builtIn + QStringList{kPlateTypeSeparator});
}

TEST(PlateTypeRules, LookupTableIsTheIdentityUnlessASectionCorrectsIt)
{
    ResetAnalysisState();
    // No Lookup.ini has been written at this point, so each point keeps its own value.
    const std::array<double, 25> identity = ReadLookupTable(IniFile(lookupPath()), "Film Neg");
    for (size_t i = 0; i < identity.size(); ++i)
        EXPECT_DOUBLE_EQ(identity[i], LookupX[i]);
    test::writeFile(lookupPath(), "[film neg]\nLookUp_500=480\nLookUp_1000=990\nLookUp_00=5\n");
    // LookupInterpolate works on the global table, so the result has to be stored there before it
    // is called. Keys and values count in tenths of a per cent: LookUp_500=480 turns 50 % into 48
    // %.
    LookupY = ReadLookupTable(IniFile(lookupPath()), "Film Neg");
    EXPECT_DOUBLE_EQ(LookupY[0], 0.5);
    EXPECT_DOUBLE_EQ(LookupY[24], 99.0);
    EXPECT_NEAR(LookupInterpolate(50.0), 48.0, 1e-9);
}

TEST(PlateTypeRules, ALookupValueThatIsNoToneValueIsLeftOutAndNamed)
{
    // Tenths of a per cent: 0..1000 is a tone value, everything else is
    // refused and the point corrects nothing.
    const struct {
        // An empty percent marks a value that must be refused. Zero is a valid correction and has
        // to stay distinct from that, which is why it is not used as the marker.
        const char* text;
        std::optional<double> percent;
    } cases[] = {{"480", 48.0}, {"0", 0.0},   {"1000", 100.0}, {"99999", {}}, {"-500", {}}, {"1001", {}},
                 {"1e308", {}}, {"NaN", {}}, {"inf", {}},      {"abc", {}},   {"12abc", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::writeFile(lookupPath(), QByteArray("[Coated Paper]\nLookUp_400=380\nLookUp_500=") + c.text + "\n");
        QList<RefusedEntry> refused;
        const std::array<double, 25> table = ReadLookupTable(IniFile(lookupPath()), "Coated Paper", &refused);
        // Point 12 is the 50 % point and falls back to 50 when its value is refused. Point 10, at
        // 40 %, still takes its 38, so one bad entry does not discard the rest of the section.
        EXPECT_DOUBLE_EQ(table[12], c.percent.value_or(50));
        EXPECT_DOUBLE_EQ(table[10], 38);
        // A refused entry is named by file, section and key, so that a message can point to the
        // very line.
        const QList<RefusedEntry> named{{lookupPath(), "Coated Paper", "LookUp_500"}};
        EXPECT_EQ(refused, c.percent ? QList<RefusedEntry>{} : named);
    }
}

TEST_F(PlateTypeSwitchTest, EachBuiltInTypeSetsTheAnalysisSettingsAndTheCamera)
{
    test::writeFile(lookupPath(), "[Coated Paper]\nLookUp_500=480\n");
    for (int row = 0; row <= 7; ++row) {
        // 9 is no channel that a type sets, so finding it again shows that the channel was left
        // alone. This happens for colour 4; the lower colours are copied to the channel.
        gActPlateType.Channel = 9;
        view = RecordingView{};
        types.ApplyPlateType(row, false);
        const TPlatetype& expected = PlateTypeTable[size_t(row)];
        SCOPED_TRACE(expected.Name.toStdString());
        EXPECT_EQ(gPlateTypeIdx, row);
        EXPECT_EQ(storedMethod(), row);
        EXPECT_EQ(view.rowsShown, QList<int>{row});
        EXPECT_EQ(CriteriaBits(gActPlateType), expected.Algorithmus & 0xFF);
        EXPECT_EQ(gActPlateType.Thresholding2, bool(expected.Algorithmus & 0x8000));
        EXPECT_EQ(gActPlateType.Color, expected.Color);
        // Auto leaves the channel to the analysis.
        EXPECT_EQ(gActPlateType.Channel, expected.Color < 4 ? expected.Color : 9);
        EXPECT_EQ(gActPlateType.Fuzzy, 3);
        EXPECT_EQ(view.fuzzyPositions, QList<int>{3});
        EXPECT_EQ(view.colours, QList<int>{expected.Color});
        EXPECT_EQ(view.settingsReloads, 1);
        EXPECT_EQ(view.exposures, QList<int>{expected.Exposure});
        // The section belongs to row 4 alone. The rows after it are back at 50, so the table is
        // read anew at each switch and no correction is carried over.
        EXPECT_DOUBLE_EQ(LookupY[12], row == 4 ? 48.0 : 50.0);
        EXPECT_TRUE(view.programmedExposures.isEmpty());
    }
}

TEST_F(PlateTypeSwitchTest, UserTypeTakesItsSectionsFuzzyAndLookupButProgramsNoCamera)
{
    // The lookup section is found by the section name Custom2 and not by the name Mine that the
    // user gave the type.
    test::writeFile(flexPath(), "[Custom2]\nName=Mine\nAlgorithmus=$8003\nColor=1\nFuzzy=5\n");
    test::writeFile(lookupPath(), "[Custom2]\nLookUp_500=520\n");
    LoadCustomPlateNames(IniFile(flexPath()));
    // The camera name and the flag would both allow programming, so the empty list at the end is
    // due to the type being a user type.
    types.SetCameraName("QM150 Camera 1");
    // Item 11 of the combo is row 9 of the table. The combo index stays in memory, while the row
    // is what goes into Flex.ini.
    types.SelectPlateType(11, true);
    EXPECT_EQ(gPlateTypeIdx, 9);
    EXPECT_EQ(gPlateTypeComboIdx, 11);
    EXPECT_EQ(storedMethod(), 9);
    EXPECT_EQ(view.rowsShown, QList<int>{9});
    EXPECT_EQ(gActPlateType.Color, 1);
    EXPECT_EQ(gActPlateType.Channel, 1);
    EXPECT_EQ(CriteriaBits(gActPlateType), 0x03);
    EXPECT_TRUE(gActPlateType.Thresholding2);
    EXPECT_EQ(gActPlateType.Fuzzy, 5);
    EXPECT_EQ(view.fuzzyPositions, QList<int>{5});
    EXPECT_DOUBLE_EQ(LookupY[12], 52.0);
    EXPECT_TRUE(view.exposures.isEmpty());  // the exposure keeps its value
    EXPECT_TRUE(view.programmedExposures.isEmpty());
}

TEST_F(PlateTypeSwitchTest, OnlyABuiltInTypeOnTheQm150CameraProgramsTheCamera)
{
    struct Case {
        const char* camera;
        bool programCamera;
        int comboIndex;
        QList<int> programmed;
    };
    // Three conditions have to hold together: a camera name with QM150 Camera in it, the flag, and
    // a built-in type. Each later case breaks one of them. Item 3 is row 2, whose exposure is 200.
    const Case cases[] = {
        {"QM150 Camera #2", true, 3, {200}},  // Film Negative
        {"QM150 Camera #2", false, 3, {}},
        {"qm150 camera", true, 3, {}},        // the name test is case-sensitive
        {"Philips SPC 650NC", true, 3, {}},
        {"QM150 Camera", true, 10, {}},       // a user type
    };
    for (const Case& c : cases) {
        view = RecordingView{};
        types.SetCameraName(QString::fromLatin1(c.camera));
        types.SelectPlateType(c.comboIndex, c.programCamera);
        EXPECT_EQ(view.programmedExposures, c.programmed) << c.camera << " " << c.comboIndex;
    }
}

TEST_F(PlateTypeSwitchTest, SeparatorsAndIndicesOutOfRangeApplyNothingOrFallBackToVovurPlates)
{
    // Nothing is applied for these items, but the combo index is still remembered, as it is what
    // the combo shows.
    for (int comboIndex : {2, 9, 15, -1}) {
        view = RecordingView{};
        types.SelectPlateType(comboIndex, true);
        EXPECT_TRUE(view.rowsShown.isEmpty()) << comboIndex;
        EXPECT_EQ(gPlateTypeComboIdx, comboIndex);
    }
    // A row outside the table is replaced by row 1, and that row is also the one stored, so the
    // next start does not meet the bad number again.
    for (int row : {13, -3}) {
        view = RecordingView{};
        types.ApplyPlateType(row, false);
        EXPECT_EQ(gPlateTypeIdx, 1) << row;
        EXPECT_EQ(view.rowsShown, QList<int>{1});
        EXPECT_EQ(storedMethod(), 1);
    }
    view = RecordingView{};
    // The five custom types are counted from 0 here, so 5 is one past the last and falls back to
    // row 1 as well.
    types.ApplyCustomPlateType(5, false);
    EXPECT_EQ(gPlateTypeIdx, 1);
}

TEST_F(PlateTypeSwitchTest, FlexIniIsWrittenOnlyOnceTheSettingsAreReadAndOnlyForAnotherType)
{
    // The fixture's own switch has already been told that the settings are read, so a new one is
    // needed to see the state before that.
    PlateTypeSwitch starting{view, flexPath(), lookupPath()};
    starting.ApplyPlateType(4, false);
    EXPECT_FALSE(QFile::exists(flexPath())) << "the language's first load applies a plate type before the settings";

    starting.SettingsRead();
    // Row 4 was applied just before, so this is a change of type, yet nothing is written. The
    // comparison is with the method read from the file, which is 1 when there is no file.
    starting.ApplyPlateType(1, false);
    EXPECT_FALSE(QFile::exists(flexPath())) << "the type the file gives already";

    // The comment line and the Windows line ends are there to be compared byte for byte: storing
    // the same type leaves the file alone, and another type changes the number and nothing else.
    const QByteArray handWritten = "; mine\r\n[Flex]\r\nMethod=3\r\n";
    test::writeFile(flexPath(), handWritten);
    starting.ApplyPlateType(3, false);
    EXPECT_EQ(test::readFile(flexPath()), handWritten);
    starting.ApplyPlateType(5, false);
    EXPECT_EQ(test::readFile(flexPath()), "; mine\r\n[Flex]\r\nMethod=5\r\n");
}
