// The advanced settings window and the plate-type dialog, driven as the user
// drives them, beside the real measuring window: what each control does to
// the current plate type and to Flex.ini, the questions about unsaved
// changes, adding and removing user types, and the three windows mirroring
// each other's controls without echoing stale values back.

#include "analysis/analysisrecords.h"
#include "app/formbase.h"
#include "app/frmconfirm.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "measure/customplatetypes.h"
#include "measure/frmactsettings.h"
#include "measure/frmmain.h"
#include "measure/frmptsettings.h"
#include "measure/platetype.h"
#include "measure/settingspages.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"
#include "tests/support/testenv.h"
#include "tests/support/windowtexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace corvala;

namespace {
// Drives the real measuring window, advanced settings and plate-type dialog with simulated clicks
// and keys, then compares the current type in gActPlateType, the stored sections of Flex.ini and
// the controls of the other windows. start() writes Flex.ini and lets the measuring window load
// it, so it comes before checks on a current type. showInFrame() or showDialog() then activates a
// window, which matters because the advanced settings store a change only while they are the
// active form. Questions go to a recorder that keeps their texts and gives the answers.
QString flexPath()
{
    return QDir::current().filePath(QStringLiteral("Flex.ini"));
}

// Three user types: Alpha (current), Beta and Gamma; rows 3 and 4 empty.
const QByteArray kThreeTypes = "[Flex]\nPixelperinch334=3000\nMethod=8\n"
                               "[Custom1]\nName=Alpha\nAlgorithmus=32771\nColor=2\nFuzzy=5\n"
                               "[Custom2]\nName=Beta\nAlgorithmus=$00F0\nColor=1\nFuzzy=3\n"
                               "[Custom3]\nName=Gamma\nAlgorithmus=255\nColor=4\nFuzzy=0\n"
                               "[Custom4]\nName=\n[Custom5]\nName=\n";

// Fills the language table by number before SetUp creates the windows, so combo items and
// questions have known English texts to compare with.
void loadEnglishMessages()
{
    const std::pair<int, const char*> texts[] = {
        {101, "Do you want to save the changes?"}, {140, "Circumference"}, {141, "Contour"}, {142, "Gray level"}, {143, "H/W ratio"},
        {144, "Equidistance"}, {145, "Angle"}, {146, "Grid"}, {147, "Brightness"},
        {220, "Masked Plates"}, {221, "Vovur Plates"}, {222, "Film Negative"}, {223, "Film Positive"},
        {224, "Coated Paper"},  {225, "Plastic Film"}, {226, "Offset Plates Neg."}, {227, "Offset Plates Pos."},
        {260, "Yellow (Blue)"}, {261, "Magenta (Green)"}, {262, "Cyan (Red)"}, {263, "Black (White)"},
        {264, "Auto"},          {265, "Magenta (Green)"}, {296, "Custom"}, {552, "Standard"}};
    for (auto [n, text] : texts)
        gsLangText.set(n, QString::fromLatin1(text));
}

// A user type as Flex.ini holds it.
struct Stored {
    QString name;
    int algorithmus;
    int color;
    int fuzzy;
    bool operator==(const Stored&) const = default;
};

// googletest prints a failed comparison through this operator; it stands in the namespace of
// Stored so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return out << s.name.toStdString() << " " << s.algorithmus << " " << s.color << " " << s.fuzzy;
}

// Rows count from 0 while the sections count from 1, so row 0 is Custom1. In the mask, bits 0 to 7
// are the criteria and bit 15 is Thresholding2: 32771 = 0x8003 means criteria 0 and 1 with the
// flag set.
Stored storedType(int row)
{
    // Opened anew on each call, so the values come from the file and not from what a window still
    // holds.
    const IniFile flex(flexPath());
    const QString section = QStringLiteral("Custom%1").arg(row + 1);
    return {flex.readString(section, "Name", "missing"), flex.readInteger(section, "Algorithmus", -1),
            flex.readInteger(section, "Color", -1), flex.readInteger(section, "Fuzzy", -1)};
}

// What an emptied or removed row holds in Flex.ini: 255 is all eight criteria with bit 15 clear.
const Stored kEmptyType{"", 255, 4, 3};

// Goes through the program's own CriteriaBits, so the numbers in the tests use its bit order: item
// 0 is bit 0, item 7 is 0x80.
int criteriaBits(const std::array<bool, 8>& criteria)
{
    TPlateType type;
    type.Criteria = criteria;
    return CriteriaBits(type);
}

// Owns the windows under test. Lifetimes need care: Windows() and FrmConfirm hold plain pointers
// to members of this fixture, and once showInFrame() has run, two of the forms belong to their
// sub-windows.
class SettingsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so each one starts from the same plate type and with
        // gPTLoading off.
        ResetAnalysisState();
        resetProgramEndRequest();
        gActPlateType = TPlateType{};
        gPlateTypeComboIdx = 0;
        gPTLoading = false;
        loadEnglishMessages();
        QDir().mkpath(paths::logDir());
        FrmConfirm = &confirm;
        main = std::make_unique<TfrmMain>();
        advanced = std::make_unique<TFrmActSettings>();
        dialog = std::make_unique<TfrmPTSettings>();
        Windows().FrmActSettings = advanced.get();
        Windows().frmPTSettings = dialog.get();
        main->SetHomeDir(QDir::currentPath(), flexPath());
        test::applyWindowTexts({main.get()});
    }
    void TearDown() override
    {
        // After showInFrame() the sub-windows delete the forms; letting the unique_ptrs delete
        // them too would free them twice. The dialog is no MDI child and stays with its pointer.
        if (mdi) {
            // The sub-windows own the forms they carry.
            (void)main.release();
            (void)advanced.release();
            mdi.reset();
        }
        dialog.reset();
        advanced.reset();
        main.reset();
        Windows().clear();
        FrmConfirm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }
    // Writes the file before the window reads it. A failing ASSERT in here leaves only this
    // helper, not the calling test.
    void start(const QByteArray& flexIni = kThreeTypes)
    {
        test::writeFile(flexPath(), flexIni);
        ASSERT_TRUE(main->InitMainWindow());
    }
    // The measuring window and the advanced settings as MDI children of an active frame.
    void showInFrame()
    {
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1200, 900);
        mainFrame = AddMdiChild(mdi.get(), main.get());
        advancedFrame = AddMdiChild(mdi.get(), advanced.get());
        mdi->show();
        mainFrame->show();
        advancedFrame->show();
        mdi->activateWindow();
        // Activation arrives asynchronously from the window system; without the wait
        // IsActiveForm() could still be false and changes in the advanced settings would not be
        // stored.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    }
    void showDialog()
    {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Clicks a button on its mark (a radio button takes clicks on its mark and text only).
    void clickMark(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); }
    // The radio buttons carry the object names Item0, Item1 and so on, so the item number is also
    // the colour value the tests expect.
    void clickColour(TRadioGroup* group, int item)
    {
        clickMark(group->findChild<QRadioButton*>(QStringLiteral("Item%1").arg(item)));
    }
    void toggleCriterion(TCheckListBox* list, int item)
    {
        // Space toggles the check mark of the current row, so the row is made current first.
        list->setCurrentRow(item);
        QTest::keyClick(list, Qt::Key_Space);
    }
    void clickGridRow(int row)
    {
        QTableWidget* table = dialog->sgPlateType->table();
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
    }
    // Types a name into the selected row's cell and ends the edit with Enter.
    void typeName(const QString& name)
    {
        QTableWidget* table = dialog->sgPlateType->table();
        QTest::keyClick(table, Qt::Key_F2);
        // The open editor is the cell's index widget; it is null if F2 started no edit.
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // keyClicks with an empty text sends no key, so the selected old name has to be deleted
        // explicitly.
        if (name.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The built-in types and their separators come before kFirstCustomItem; the user type of row
    // n, counted from 0, sits at kFirstCustomItem + n.
    QStringList customItems() const { return main->PlateTypeItems().mid(kFirstCustomItem); }

    RecordingDialogs recorder;
    // Declared after the recorder it refers to: members are destroyed in reverse order, so the
    // scope ends while the recorder still exists.
    ScopedDialogs dialogScope{recorder};
    TFrmConfirm confirm;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TFrmActSettings> advanced;
    std::unique_ptr<TfrmPTSettings> dialog;
    std::unique_ptr<QMdiArea> mdi;
    QMdiSubWindow* mainFrame = nullptr;
    QMdiSubWindow* advancedFrame = nullptr;
};
}  // namespace

// ---- Plain rules ------------------------------------------------------------------

TEST(CustomPlateTypes, NamesAreMadeUniqueWithoutRegardToCase)
{
    const QStringList names = {"Plate", "plate 1", "Other", "", ""};
    // A row does not clash with its own name, so row 0 may become "PLATE"; the same text in row 2
    // meets row 0.
    EXPECT_TRUE(IsNameUnique(names, 0, "PLATE"));
    EXPECT_FALSE(IsNameUnique(names, 2, "PLATE"));
    // "Plate" is taken by row 0 and "Plate 1", apart from case, by row 1, so the next number is
    // added to the longer name and gives "Plate 1 2".
    EXPECT_EQ(MakeNameUnique(names, 2, "Plate"), "Plate 1 2");
    EXPECT_EQ(MakeNameUnique(names, 1, "other"), "other 1");
    EXPECT_EQ(MakeNameUnique(names, 3, "New"), "New");
    EXPECT_EQ(FirstEmptyRow(names), 3);
    EXPECT_EQ(LastEmptyRow(names), 4);
    EXPECT_EQ(FirstEmptyRow({"a", "b", "c", "d", "e"}), -1);
    // With no empty row the two searches differ: FirstEmptyRow gives −1, LastEmptyRow the last
    // index, 4.
    EXPECT_EQ(LastEmptyRow({"a", "b", "c", "d", "e"}), 4);
    EXPECT_EQ(LastEmptyRow({"", "b", "c", "d", "e"}), 0);
}

TEST(CustomPlateTypes, SectionsReadTolerantlyAndWriteTheMaskInDecimal)
{
    struct Case {
        const char* section;
        int color;
        int fuzzy;
        int criteria;
        bool thresholding2;
    };
    // A mask beyond 16 bits is not cut down: 70000 would leave 0x70 in the low byte, yet the
    // default 65535 is taken. A colour out of range becomes 4, while fuzzy is clamped to 0..6, so
    // 9 gives 6 and −4 gives 0.
    const Case cases[] = {
        {"", 4, 3, 0xFF, true},  // missing: defaults (65535)
        {"Algorithmus=$8003\nColor=1\nFuzzy=2\n", 1, 2, 0x03, true},
        {"Algorithmus=70000\nColor=9\nFuzzy=9\n", 4, 6, 0xFF, true},
        {"Algorithmus=12\nColor=-1\nFuzzy=-4\n", 4, 0, 0x0C, false},
    };
    for (const Case& c : cases) {
        test::writeFile(flexPath(), QByteArray("[Custom2]\n") + c.section);
        const TPlateType read = ReadCustomType(IniFile(flexPath()), 1);
        EXPECT_EQ(read.Color, c.color) << c.section;
        EXPECT_EQ(read.Fuzzy, c.fuzzy) << c.section;
        EXPECT_EQ(CriteriaBits(read), c.criteria) << c.section;
        EXPECT_EQ(read.Thresholding2, c.thresholding2) << c.section;
    }

    TPlateType settings = DefaultCustomTypeSettings();
    settings.Thresholding2 = true;
    settings.Criteria[7] = false;
    settings.Color = -1;  // none chosen: the key keeps its value
    IniFile flex(flexPath());
    WriteCustomType(flex, 1, "Kept", settings);
    // 32768 for Thresholding2 plus 127 for criteria 0 to 6 makes 32895; it is written in decimal,
    // though $8003 can be read as well.
    EXPECT_EQ(flex.readString("Custom2", "Algorithmus", ""), "32895");
    EXPECT_EQ(storedType(1), (Stored{"Kept", 32895, -1, 3}));  // the fixture's Color stays
}

// ---- Advanced settings window ---------------------------------------------------

TEST_F(SettingsWindowsTest, AdvancedSettingsShowTheCurrentTypeAndStoreNothingWhileInactive)
{
    start();
    // Method=8 is the first user type, Alpha, so the controls show colour 2, fuzzy 5 and the mask
    // 32771 split into flag and criteria.
    EXPECT_EQ(advanced->FarbeGrp->ItemIndex(), 2);
    EXPECT_EQ(advanced->FuzzyAlg->value(), 5);
    EXPECT_TRUE(advanced->TessaryTHbx->isChecked());
    EXPECT_EQ(criteriaBits(advanced->PageSettings->Values().Criteria), 0x03);

    // Changes while the window is not the active form stay in the controls.
    const TPlateType before = gActPlateType;
    advanced->FarbeGrp->SetItemIndex(0);
    advanced->FuzzyAlg->setValue(0);
    advanced->TessaryTHbx->setChecked(false);
    EXPECT_EQ(GetSettingsId(gActPlateType), GetSettingsId(before));
    EXPECT_EQ(main->FuzzyAlg->value(), 5);

    // Values outside the controls' ranges leave them as they are.
    gActPlateType.Color = 7;
    gActPlateType.Fuzzy = 9;
    advanced->LoadActSettings();
    // Colour 7 and fuzzy 9 have no place on the controls, so the zeros set above stay, while the
    // check box follows the type again and returns to checked.
    EXPECT_EQ(advanced->FarbeGrp->ItemIndex(), 0);
    EXPECT_EQ(advanced->FuzzyAlg->value(), 0);
    EXPECT_TRUE(advanced->TessaryTHbx->isChecked());
}

TEST_F(SettingsWindowsTest, UserChangesInTheAdvancedSettingsReachThePlateTypeAndTheMeasuringWindow)
{
    start();
    showInFrame();
    mdi->setActiveSubWindow(advancedFrame);
    // Without an active form the clicks below would change the controls alone.
    ASSERT_TRUE(advanced->IsActiveForm());
    EXPECT_FALSE(main->FuzzyAlg->hasFocus());

    clickColour(advanced->FarbeGrp, 3);
    EXPECT_EQ(gActPlateType.Color, 3);
    EXPECT_EQ(main->cbColor->currentIndex(), 3);
    clickMark(advanced->TessaryTHbx);
    EXPECT_FALSE(gActPlateType.Thresholding2);

    advanced->PageSettings->setCurrentIndex(1);
    toggleCriterion(advanced->Algorithmus, 6);
    toggleCriterion(advanced->Algorithmus, 4);
    // 0x03 plus bit 6 (0x40) plus bit 4 (0x10) makes 0x53.
    EXPECT_EQ(CriteriaBits(gActPlateType), 0x53);

    struct Step {
        Qt::Key key;
        int position;
        int criteria;  // as the measuring window's handler leaves them
    };
    // Each step starts from the criteria of the one before: 0x53 without bits 4 and 5 is 0x43,
    // that without bits 0 to 5 is 0x40, and position 1 brings back Alpha's stored 0x03.
    const Step steps[] = {
        {Qt::Key_End, 6, 0x43},   // 4 and 5 cleared
        {Qt::Key_Home, 0, 0x40},  // 0 to 5 cleared, Grid and Brightness kept
        {Qt::Key_Right, 1, 0x03}, // the row's mask
    };
    for (const Step& step : steps) {
        advanced->FuzzyAlg->setFocus();
        QTest::keyClick(advanced->FuzzyAlg, step.key);
        EXPECT_EQ(gActPlateType.Fuzzy, step.position);
        EXPECT_EQ(main->FuzzyAlg->value(), step.position);
        EXPECT_EQ(CriteriaBits(gActPlateType), step.criteria) << step.position;
        EXPECT_EQ(criteriaBits(advanced->PageSettings->Values().Criteria), step.criteria) << step.position;
    }
    EXPECT_EQ(gActPlateType.Color, 3);
}

TEST_F(SettingsWindowsTest, TheWindowsMirrorEachOtherWithoutEchoingStaleValues)
{
    start();
    showInFrame();
    mdi->setActiveSubWindow(advancedFrame);
    advanced->FuzzyAlg->setFocus();
    // Leaves 0 on this window's track bar, a value that would overwrite the 3 applied next if the
    // controls echoed it.
    QTest::keyClick(advanced->FuzzyAlg, Qt::Key_Home);
    ASSERT_EQ(gActPlateType.Fuzzy, 0);

    // A plate type applied by the program while this window is active (the
    // language load does so) arrives whole but for the operator's colour,
    // which it keeps; the controls' old values do not travel back.
    main->ApplyPlateType(1);
    EXPECT_EQ(GetSettingsId(gActPlateType), "22FF300");
    EXPECT_EQ(main->FuzzyAlg->value(), 3);
    EXPECT_EQ(advanced->FuzzyAlg->value(), 3);
    EXPECT_EQ(advanced->FarbeGrp->ItemIndex(), 2);
    EXPECT_EQ(criteriaBits(advanced->PageSettings->Values().Criteria), 0xFF);
    EXPECT_FALSE(advanced->TessaryTHbx->isChecked());

    // The measuring window's own controls: the advanced window follows and stores nothing.
    mdi->setActiveSubWindow(mainFrame);
    ASSERT_FALSE(advanced->IsActiveForm());
    main->FuzzyAlg->setFocus();
    QTest::keyClick(main->FuzzyAlg, Qt::Key_End);
    EXPECT_EQ(advanced->FuzzyAlg->value(), 6);
    EXPECT_EQ(CriteriaBits(gActPlateType), 0xCF);
    EXPECT_EQ(criteriaBits(advanced->PageSettings->Values().Criteria), 0xCF);
    main->cbColor->setFocus();
    QTest::keyClick(main->cbColor, Qt::Key_Up);
    EXPECT_EQ(gActPlateType.Color, 1);
    EXPECT_EQ(advanced->FarbeGrp->ItemIndex(), 1);
    // The colour change carried no old track bar value back with it.
    EXPECT_EQ(gActPlateType.Fuzzy, 6);
}

TEST_F(SettingsWindowsTest, AdvancedSettingsIsAFixedChildThatHidesOnClose)
{
    showInFrame();
    mdi->setActiveSubWindow(mainFrame);
    // Cleared while the other window is active, so the 7 below can only come from activating this
    // one.
    gActiveView = 0;
    EXPECT_FALSE(advancedFrame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(advancedFrame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(advancedFrame->minimumSize(), advancedFrame->maximumSize());
    mdi->setActiveSubWindow(advancedFrame);
    EXPECT_EQ(gActiveView, 7);
    // Closing hides the frame but leaves it in the area, so the form can be shown again.
    CloseProgramForm(advanced.get());
    EXPECT_TRUE(advancedFrame->isHidden());
    EXPECT_TRUE(mdi->subWindowList().contains(advancedFrame));
}

// ---- Plate-type dialog ------------------------------------------------------------

TEST_F(SettingsWindowsTest, PlateTypeDialogShowsEachStoredTypeAndEveryChangeEnablesSave)
{
    start();
    showDialog();
    EXPECT_EQ(dialog->GridNames(), QStringList({"Alpha", "Beta", "Gamma", "", ""}));
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_EQ(dialog->FarbeGrp->ItemIndex(), 2);
    EXPECT_EQ(dialog->FuzzyAlg->value(), 5);
    EXPECT_TRUE(dialog->TessaryTHbx->isChecked());
    EXPECT_EQ(criteriaBits(dialog->PageSettings->Values().Criteria), 0x03);
    EXPECT_FALSE(dialog->btnOK->isEnabled());

    // One action per kind of control; the loop loads row 0 before each, which disables Save again,
    // so every action has to enable it by itself.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour", [&] { clickColour(dialog->FarbeGrp, 0); }},
        {"criterion", [&] { toggleCriterion(dialog->Algorithmus, 5); }},
        {"thresholding", [&] { clickMark(dialog->TessaryTHbx); }},
        {"track bar", [&] { QTest::keyClick(dialog->FuzzyAlg, Qt::Key_Left); }},
        {"name", [&] { typeName("Alphabet"); }},
    };
    for (const auto& [what, change] : changes) {
        dialog->LoadCustomType(0);
        change();
        EXPECT_TRUE(dialog->btnOK->isEnabled()) << what;
    }
    dialog->LoadCustomType(0);
    // While gPTLoading is set, a change counts as the program filling the controls and not as an
    // edit, so Save stays disabled.
    gPTLoading = true;
    clickColour(dialog->FarbeGrp, 1);
    EXPECT_FALSE(dialog->btnOK->isEnabled());
}

TEST_F(SettingsWindowsTest, SaveStoresTheSelectedTypeAndTheMeasuringWindowAppliesIt)
{
    start();
    showDialog();
    clickColour(dialog->FarbeGrp, 0);
    clickMark(dialog->TessaryTHbx);
    dialog->PageSettings->setCurrentIndex(1);
    toggleCriterion(dialog->Algorithmus, 7);
    QTest::keyClick(dialog->FuzzyAlg, Qt::Key_Right);  // 6: clears 4 and 5
    typeName("Alpha Prime");
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);

    // 0x03 plus criterion 7 (0x80) is 0x83; bit 15 is gone with the check box, and criteria 4 and
    // 5 were clear before the step to 6.
    EXPECT_EQ(storedType(0), (Stored{"Alpha Prime", 0x83, 0, 6}));
    // The hexadecimal spelling survives only if the section is not written again, because a write
    // would turn it into 240.
    EXPECT_EQ(IniFile(flexPath()).readString("Custom2", "Algorithmus", ""), "$00F0");  // other types untouched
    QVariant page;
    // Save keeps the open page in the registry; page 1 was chosen above.
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "PageSettings", page);
    EXPECT_EQ(page.toString(), "1");
    EXPECT_EQ(IniFile(flexPath()).readInteger("Flex", "Method", -1), 8);
    EXPECT_EQ(customItems(), QStringList({"Alpha Prime", "Beta", "Gamma"}));
    EXPECT_EQ(dialog->GridNames()[0], "Alpha Prime");
    // The first user type is row 8 of the table, the same number as Method in Flex.ini, but item
    // 10 in the combo.
    EXPECT_EQ(PlateTypeTable[8].Algorithmus, 0x83);
    EXPECT_EQ(PlateTypeTable[8].Color, 0);
    EXPECT_FALSE(dialog->btnOK->isEnabled());

    // The stored type is the current one: the measuring window applies it.
    EXPECT_EQ(main->cbPlateType->currentIndex(), 10);
    EXPECT_EQ(gActPlateType.Color, 0);
    EXPECT_EQ(gActPlateType.Fuzzy, 6);
    EXPECT_EQ(CriteriaBits(gActPlateType), 0x83);
    EXPECT_FALSE(gActPlateType.Thresholding2);
    EXPECT_EQ(main->cbColor->currentIndex(), 0);
    EXPECT_EQ(advanced->FarbeGrp->ItemIndex(), 0);
    EXPECT_EQ(advanced->FuzzyAlg->value(), 6);

    // The page stored by Save is the one a new dialog opens on.
    TfrmPTSettings second;
    EXPECT_EQ(second.PageSettings->currentIndex(), 1);
}

TEST_F(SettingsWindowsTest, ASaveFlexIniRefusesKeepsTheEditOnScreenAndTellsWhy)
{
    start();
    showDialog();
    const QByteArray before = test::readFile(flexPath());
    typeName("Renamed");
    {
        // The fault lasts for this block alone, so it covers the one click on Save.
        ScopedWriteFault fault(EPERM, "Flex.ini");
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    }
    EXPECT_EQ(test::readFile(flexPath()), before);
    EXPECT_EQ(dialog->GridNames()[0], "Renamed");
    EXPECT_TRUE(dialog->btnOK->isEnabled()) << "Save stays offered";
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(recorder.texts()[0].contains(QDir::toNativeSeparators(flexPath())));
    EXPECT_TRUE(recorder.texts()[0].contains(systemErrorText(EPERM)));
}

TEST_F(SettingsWindowsTest, NamesAreCutToThirtyCharactersAndMadeUnique)
{
    start();
    showDialog();
    const QString thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    struct Case {
        QString typed;
        QString stored;
        QString shown;  // as the combo reads it back
    };
    // The variable thirty holds 26 letters and 4 digits, exactly the limit. Blanks at the ends are
    // dropped before the comparison, so "  Gamma  " clashes with row 2. The combo reads a name of
    // 30 back with 29 characters, and the grid then shows that shorter form.
    const Case cases[] = {
        {"beta", "beta 1", "beta 1"},
        {"  Gamma  ", "Gamma 1", "Gamma 1"},
        {thirty, thirty, thirty.left(29)},
        {thirty + "45678", thirty, thirty.left(29)},
    };
    for (const Case& c : cases) {
        dialog->LoadCustomType(0);
        typeName(c.typed);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        EXPECT_EQ(storedType(0).name, c.stored) << c.typed.toStdString();
        EXPECT_EQ(dialog->GridNames()[0], c.shown) << c.typed.toStdString();
        EXPECT_EQ(customItems()[0], c.shown);
    }
}

TEST_F(SettingsWindowsTest, TrackBarFollowsThePositionAndAnEmptiedTypeStoresTheDefaults)
{
    start();
    showDialog();
    clickGridRow(2);  // Gamma: every criterion, fuzzy 0
    ASSERT_EQ(dialog->SelectedRow(), 2);
    ASSERT_EQ(dialog->FuzzyAlg->value(), 0);
    struct Step {
        Qt::Key key;
        int presses;
        int criteria;
    };
    // End: 0xFF without bits 4 and 5 is 0xCF. Home clears 0 to 5 and leaves 0xC0. Three steps
    // right reach position 3, where all eight are checked again.
    const Step steps[] = {{Qt::Key_End, 1, 0xCF}, {Qt::Key_Home, 1, 0xC0}, {Qt::Key_Right, 3, 0xFF}};
    for (const Step& step : steps) {
        for (int i = 0; i < step.presses; ++i)
            QTest::keyClick(dialog->FuzzyAlg, step.key);
        EXPECT_EQ(criteriaBits(dialog->PageSettings->Values().Criteria), step.criteria) << dialog->FuzzyAlg->value();
    }

    // Alpha (fuzzy 5, mask 0x8003) emptied: the track bar's way back to the
    // middle leaves every criterion checked.
    dialog->LoadCustomType(2);
    // The reload of row 2 dropped the changes made by the keys, so this click raises no question.
    clickGridRow(0);
    typeName("");
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    // The empty name decides: colour 2, fuzzy 5 and mask 0x8003 are not kept.
    EXPECT_EQ(storedType(0), kEmptyType);
    EXPECT_EQ(dialog->GridNames()[0], "");
    EXPECT_EQ(criteriaBits(dialog->PageSettings->Values().Criteria), 0xFF);
    EXPECT_EQ(dialog->FuzzyAlg->value(), 3);
}

TEST_F(SettingsWindowsTest, AddFillsTheFirstEmptyRowUntilFiveTypesExist)
{
    start();
    showDialog();
    clickColour(dialog->FarbeGrp, 1);  // unsaved, and dropped
    // The answer is queued first, because the question is asked and answered inside the click.
    recorder.answerNext(DialogButton::No);
    QTest::mouseClick(dialog->btnPlus, Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList("Do you want to save the changes?"));
    EXPECT_EQ(storedType(0).color, 2);
    EXPECT_EQ(dialog->SelectedRow(), 3);
    EXPECT_EQ(storedType(3), (Stored{"Custom 4", 255, 4, 3}));
    EXPECT_FALSE(dialog->btnOK->isEnabled());

    QTest::mouseClick(dialog->btnPlus, Qt::LeftButton);
    EXPECT_EQ(dialog->GridNames(), QStringList({"Alpha", "Beta", "Gamma", "Custom 4", "Custom 5"}));
    EXPECT_EQ(customItems(), dialog->GridNames());

    // All five rows are taken, so the next press must change neither file nor selection and ask
    // nothing.
    const QByteArray full = test::readFile(flexPath());
    QTest::mouseClick(dialog->btnPlus, Qt::LeftButton);
    EXPECT_EQ(test::readFile(flexPath()), full);
    EXPECT_EQ(dialog->SelectedRow(), 4);
    EXPECT_EQ(recorder.texts().size(), 1);
}

TEST_F(SettingsWindowsTest, RemovingATypeMovesTheTypesBelowItUp)
{
    start();
    showDialog();
    clickGridRow(1);
    QTest::mouseClick(dialog->btnMinus, Qt::LeftButton);
    EXPECT_EQ(dialog->GridNames(), QStringList({"Alpha", "Gamma", "", "", ""}));
    // Gamma moves with its values into Custom2, and the sections freed at the end are written as
    // empty types.
    EXPECT_EQ(storedType(1), (Stored{"Gamma", 255, 4, 0}));
    for (int row : {2, 3, 4})
        EXPECT_EQ(storedType(row), kEmptyType) << row;
    EXPECT_EQ(customItems(), QStringList({"Alpha", "Gamma"}));
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_EQ(dialog->FarbeGrp->ItemIndex(), 2);  // Alpha's settings
    // Beta's 0xF0 stood in this row; 255 shows that the table follows the move.
    EXPECT_EQ(PlateTypeTable[9].Algorithmus, 255);

    // Removing the first row shows the type that moved into it.
    QTest::mouseClick(dialog->btnMinus, Qt::LeftButton);
    EXPECT_EQ(dialog->GridNames(), QStringList({"Gamma", "", "", "", ""}));
    EXPECT_EQ(dialog->FuzzyAlg->value(), 0);
    EXPECT_EQ(storedType(0), (Stored{"Gamma", 255, 4, 0}));
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_TRUE(recorder.shown().empty());
}

TEST_F(SettingsWindowsTest, RowChangesAskAboutUnsavedChangesAndRefuseEmptyRowsBelowTheFirst)
{
    start();
    showDialog();
    // Row 3 has no name, so the click is refused and the selection stays.
    clickGridRow(3);
    EXPECT_EQ(dialog->SelectedRow(), 0);

    // No answer is queued for the question this leads to; the recorder's own answer counts as Yes.
    clickColour(dialog->FarbeGrp, 1);
    clickGridRow(1);  // asked; Yes stores Alpha
    EXPECT_EQ(recorder.texts(), QStringList("Do you want to save the changes?"));
    EXPECT_EQ(storedType(0).color, 1);
    EXPECT_EQ(dialog->SelectedRow(), 1);
    EXPECT_EQ(dialog->FarbeGrp->ItemIndex(), 1);
    // Beta's colour equals the one just clicked, so it is the criteria that tell that its values
    // were loaded.
    EXPECT_EQ(criteriaBits(dialog->PageSettings->Values().Criteria), 0xF0);

    clickColour(dialog->FarbeGrp, 3);
    recorder.answerNext(DialogButton::No);
    clickGridRow(0);
    EXPECT_EQ(storedType(1).color, 1);
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_EQ(recorder.texts().size(), 2);
}

TEST_F(SettingsWindowsTest, AnEmptyFirstRowMayBeSelected)
{
    start("[Flex]\nPixelperinch334=3000\n[Custom1]\nName=\n[Custom2]\nName=Beta\n"
          "[Custom3]\nName=\n[Custom4]\nName=\n[Custom5]\nName=\n");
    // Item 9 is the separator before the user types. The unnamed first type takes item 10 as a
    // separator too, so Beta keeps item 11; empty rows after the last named one are left out.
    EXPECT_EQ(main->PlateTypeItems().mid(9), QStringList({kPlateTypeSeparator, kPlateTypeSeparator, "Beta"}));
    showDialog();
    EXPECT_EQ(dialog->GridNames(), QStringList({"", "Beta", "", "", ""}));
    clickGridRow(1);
    clickGridRow(0);
    EXPECT_EQ(dialog->SelectedRow(), 0);
    QTest::mouseClick(dialog->btnPlus, Qt::LeftButton);
    // The gap at the top is filled in place; Beta does not move.
    EXPECT_EQ(dialog->GridNames(), QStringList({"Custom 1", "Beta", "", "", ""}));
}

// Tab leaves the grid for the next control, from the grid and from an open
// editor (whose text is kept); Shift+Tab comes back.
TEST_F(SettingsWindowsTest, TabMovesFromTheGridToTheNextControl)
{
    start();
    showDialog();
    QTableWidget* table = dialog->sgPlateType->table();
    clickGridRow(0);
    ASSERT_TRUE(table->hasFocus());
    // A table view would by default use Tab to move to the next cell; here it must leave the grid.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_FALSE(table->hasFocus());
    EXPECT_EQ(dialog->SelectedRow(), 0);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(table->hasFocus());

    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Row 2 has this name as well, but a clash is settled on Save, so the grid keeps the text as
    // typed.
    QTest::keyClicks(editor, "Gamma");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(table->indexWidget(table->currentIndex()), nullptr);  // the edit ended
    EXPECT_FALSE(table->hasFocus());
    // Focus must not have passed to a child of the grid either, such as another editor.
    EXPECT_FALSE(table->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_EQ(dialog->GridNames().value(0), "Gamma");
}

TEST_F(SettingsWindowsTest, ClosingAsksAboutUnsavedChangesAndAppliesTheCurrentTypeAgain)
{
    start();
    showDialog();
    clickColour(dialog->FarbeGrp, 0);
    // The type stored by the answer Yes is the current one, so closing applies it: colour 0
    // reaches gActPlateType and the advanced settings.
    dialog->close();
    EXPECT_EQ(recorder.texts(), QStringList("Do you want to save the changes?"));
    EXPECT_EQ(storedType(0).color, 0);
    EXPECT_EQ(gActPlateType.Color, 0);  // the current type, as stored
    EXPECT_EQ(advanced->FarbeGrp->ItemIndex(), 0);

    showDialog();
    clickColour(dialog->FarbeGrp, 3);
    recorder.answerNext(DialogButton::No);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(storedType(0).color, 0);
    EXPECT_EQ(dialog->ModalResult, TfrmPTSettings::mrCancel);

    // At shutdown nothing is asked.
    showDialog();
    clickColour(dialog->FarbeGrp, 3);
    // From here on the pending colour change is dropped without a question, which the unchanged
    // count of 2 below shows.
    dialog->PrepareShutdownClose();
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(recorder.texts().size(), 2);
}

// The operator's colour on a built-in type survives the dialog: closing it
// without a store, or storing a type not in use, applies nothing again.
TEST_F(SettingsWindowsTest, TheOperatorsColourStaysUnlessTheTypeInUseWasStored)
{
    // replace() changes the array itself, so it works on a copy; Method=4 selects a built-in type.
    start(QByteArray(kThreeTypes).replace("Method=8", "Method=4"));
    ASSERT_EQ(main->cbPlateType->currentText(), "Coated Paper");
    main->cbColor->setCurrentIndex(2);
    // The index is set by code, so the handler is called directly, in place of the user's choice.
    main->cbColorChange();
    const QString settingsId = main->GetSettingsId();
    ASSERT_EQ(gActPlateType.Color, 2);

    // Closed with the close box, with Escape, with Close.
    const std::function<void()> closers[] = {[this] { dialog->close(); },
                                             [this] { QTest::keyClick(dialog.get(), Qt::Key_Escape); },
                                             [this] { QTest::mouseClick(dialog->btnCancel, Qt::LeftButton); }};
    for (const auto& close : closers) {
        showDialog();
        close();
        ASSERT_TRUE(dialog->isHidden());
        // Applying the type again would bring back its own colour and lose the operator's.
        EXPECT_EQ(gActPlateType.Color, 2);
        EXPECT_EQ(main->cbColor->currentText(), "Cyan (Red)");
        EXPECT_EQ(main->GetSettingsId(), settingsId);
    }

    // Another type stored: neither the colour nor [Flex] Method change.
    showDialog();
    clickGridRow(1);
    clickColour(dialog->FarbeGrp, 0);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_EQ(storedType(1).color, 0);
    dialog->close();
    EXPECT_EQ(gActPlateType.Color, 2);
    EXPECT_EQ(main->cbPlateType->currentText(), "Coated Paper");
    EXPECT_EQ(IniFile(flexPath()).readInteger("Flex", "Method", -1), 4);

    // The type in use stored: closing applies it as stored.
    main->cbPlateType->setCurrentIndex(kFirstCustomItem + 1);
    // Puts Beta in use: combo item kFirstCustomItem + 1, stored as Method 9. The operator's colour
    // 3, set next, gives way to the saved 2.
    main->cbPlateTypeChange();
    main->cbColor->setCurrentIndex(3);
    main->cbColorChange();
    showDialog();
    clickGridRow(1);
    clickColour(dialog->FarbeGrp, 2);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    dialog->close();
    EXPECT_EQ(gActPlateType.Color, 2);
    EXPECT_EQ(IniFile(flexPath()).readInteger("Flex", "Method", -1), 9);
}

TEST_F(SettingsWindowsTest, EveryComponentCarriesItsNameTextIdAndLanguageTextAndNoCaptionIsCut)
{
    start();
    const std::pair<QWidget*, std::vector<std::pair<const char*, int>>> forms[] = {
        {advanced.get(), {{"Illumination", 1001}, {"Algorithm", 1002}, {"FarbeGrp", 1003}, {"lAlgorithmus", 1009},
                          {"lFuzzy", 1010}, {"lRestrictive", 1011}, {"TessaryTHbx", 1012}}},
        {dialog.get(), {{"btnPlus", 38009}, {"btnMinus", 38010}, {"btnOK", 38011}, {"btnCancel", 38012},
                        {"FarbeGrp", 1003}, {"TessaryTHbx", 1012}}},
    };
    for (const auto& [form, tagged] : forms) {
        for (auto [name, tag] : tagged) {
            QObject* component = form->findChild<QObject*>(QString::fromLatin1(name));
            ASSERT_NE(component, nullptr) << name;
            EXPECT_EQ(GetTag(component), tag) << name;
        }
        for (const char* name : {"PageSettings", "Algorithmus", "FuzzyAlg"})
            EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_NE(advanced->findChild<QObject*>("wndSize"), nullptr);
    EXPECT_NE(dialog->findChild<QObject*>("VeskRegWdwState1"), nullptr);
    EXPECT_NE(dialog->findChild<QObject*>("sgPlateType"), nullptr);
    EXPECT_EQ(advanced->windowTitle(), "Advanced Settings");
    EXPECT_EQ(dialog->windowTitle(), "Corvala Vovur - Plate Type Settings");
    EXPECT_EQ(advanced->HelpContext, 1070);
    EXPECT_EQ(dialog->HelpContext, 1240);

    // Two texts are changed after the windows were built, so a caption fixed at construction would
    // still show the old one.
    gsLangText.set(265, "Magenta/Green");
    gsLangText.set(147, "Helligkeit");
    test::applyWindowTexts({advanced.get(), dialog.get()});
    for (TSettingsPages* pages : {advanced->PageSettings, dialog->PageSettings}) {
        EXPECT_EQ(pages->FarbeGrp->ItemText(1), "Magenta/Green");
        EXPECT_EQ(pages->Algorithmus->item(7)->text(), "Helligkeit");
    }

    for (QWidget* form : {static_cast<QWidget*>(advanced.get()), static_cast<QWidget*>(dialog.get())}) {
        form->show();
        for (TSettingsPages* pages : form->findChildren<TSettingsPages*>())
            for (int page = 0; page < pages->count(); ++page) {
                // A page behind another is not visible, so each is brought to the front and laid
                // out before its captions are measured.
                pages->setCurrentIndex(page);
                QApplication::processEvents();
                for (QWidget* captioned : form->findChildren<QWidget*>()) {
                    auto* label = qobject_cast<QLabel*>(captioned);
                    auto* button = qobject_cast<QAbstractButton*>(captioned);
                    const bool shown = captioned->isVisible() && (label || button);
                    // A caption is cut when its widget is narrower than the width it asks for;
                    // hidden widgets and those that are neither label nor button pass.
                    EXPECT_TRUE(!shown || captioned->sizeHint().width() <= captioned->width())
                        << captioned->objectName().toStdString();
                    // The lower right corner, in the form's coordinates, must lie inside the form,
                    // or the window would clip the control.
                    EXPECT_TRUE(!captioned->isVisible() || form->rect().contains(captioned->mapTo(form, captioned->rect().bottomRight())))
                        << captioned->objectName().toStdString();
                }
            }
    }
}
