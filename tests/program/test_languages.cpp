// Every language of the real program after a start-up, over a language
// database made from the sources without English standing in for a missing
// text: each loads completely (Russian, Chinese and Japanese on their code
// pages), each tagged control finds its texts, each help context the program
// opens has its topic, and no button, check box, tab, label, grid header or
// list item cuts its text.

#include "app/containerform.h"
#include "app/formbase.h"
#include "app/frmoptions.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "app/veskwdwstate.h"
#include "curves/frmcurveinsert.h"
#include "curves/frmtarget.h"
#include "curves/targetmode.h"
#include "curves/targetrows.h"
#include "measure/frmimg.h"
#include "measure/frmmain.h"
#include "measure/platetype.h"
#include "lang/langdb.h"
#include "measure/frmmain.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/registry.h"
#include "platform/startuplog.h"
#include "platform/v4l2device.h"
#include "platform/virtualcamera.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/gridadapter.h"
#include "tests/support/cuttexts.h"
#include "tests/support/languages.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

using namespace corvala;
using namespace corvala::test;

namespace {

class ProgramLanguages : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramEndRequest();
        gsLangText.clear();
        gCharset = 0;
        gLanguage = 1;
        QDir().mkpath(homeDir() + "/data");
        QDir().mkpath(paths::logDir());
        QDir().mkpath(paths::languageDir());
        // A calibrated device: without one the start-up asks and the program ends.
        writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=300\nMethod=1\n");
        rows = rowsOfPresentLanguages();
        QString error;
        ASSERT_TRUE(lang::writeLanguageDatabase(paths::languageDir() + "/l1.db", rows, &error)) << error.toStdString();
        const QString camera = scratchDir("camera");
        QImage picture(320, 240, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        picture.save(camera + "/screen.png");
        cameraSystem = std::make_unique<v4l2::VirtualCameraSystem>(camera, QStringLiteral("Test Camera"));
        cameraScope = std::make_unique<v4l2::ScopedDeviceSystem>(*cameraSystem);
        StartupLog log;
        log.create();
        ASSERT_TRUE(RunWindowStartup(log, ProgramStartupServices()));
        dialogs.clear();
    }
    void TearDown() override
    {
        FreeProgramWindows();
        qunsetenv("CORVALAFLEXO_CODEPAGE");
    }

    // A load as the language menu starts it, on the language's code page.
    // Every text the language table holds in this language.
    QSet<QString> ownTexts(const ShippedLanguage& language) const
    {
        QSet<QString> own;
        for (const lang::LangRow& row : rows)
            if (row.language == language.code)
                own.insert(row.text);
        return own;
    }

    void load(const ShippedLanguage& language)
    {
        qputenv("CORVALAFLEXO_CODEPAGE", QByteArray::number(language.codePage ? language.codePage : 1252));
        FrmContainer->LoadLanguage(language.code, 0);
    }

    bool hasRow(int language, const QString& table, int id, int type) const
    {
        for (const lang::LangRow& row : rows)
            if (row.language == language && row.table == table && row.id == id
                && (table == QLatin1String("L2") || row.type == type))
                return true;
        return false;
    }

    QList<lang::LangRow> rows;
    RecordingDialogs dialogs;
    ScopedDialogs dialogScope{dialogs};
    std::unique_ptr<v4l2::VirtualCameraSystem> cameraSystem;
    std::unique_ptr<v4l2::ScopedDeviceSystem> cameraScope;
};

// The settings dialog fills its two column lists from its hidden list of all
// column names as it opens: every name is shown in both here.
void showAllColumnNames(QObject* form)
{
    const auto* names = form->findChild<QListWidget*>(QStringLiteral("lbColumns"));
    if (!names)
        return;
    for (const char* shown : {"lbVisible", "lbHidden"}) {
        auto* list = form->findChild<QListWidget*>(QString::fromLatin1(shown));
        list->clear();
        for (int row = 0; row < names->count(); ++row)
            list->addItem(names->item(row)->text());
    }
}

// The items one press of Alt or one open menu offers at a time, named for
// a failure: a menu bar's menus, a menu's items, a window's buttons, boxes
// and labels of one page.
struct MnemonicGroup {
    QString name;
    QList<QString> texts;
    bool everyItemHasOne;
};

QString visibleText(const QAction* action)
{
    return action->isVisible() && !action->isSeparator() ? action->text() : QString();
}

// The page a control is shown on: the innermost page of a page control, or
// its window. Letters on different pages never meet.
const QWidget* pageOf(const QWidget* control)
{
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        if (up->isWindow() || qobject_cast<const QMdiSubWindow*>(up))
            return up;
        if (const auto* stack = qobject_cast<const QStackedWidget*>(up->parentWidget()); stack)
            return up;
    }
    return nullptr;
}

QList<MnemonicGroup> mnemonicGroups(QObject* form)
{
    QList<MnemonicGroup> groups;
    for (const QMenuBar* bar : form->findChildren<QMenuBar*>()) {
        MnemonicGroup group{pathOf(form, bar), {}, true};
        for (const QAction* menu : bar->actions())
            if (!visibleText(menu).isEmpty())
                group.texts << menu->text();
        groups << group;
    }
    for (const QMenu* menu : form->findChildren<QMenu*>()) {
        // The menus of the MDI frames and of the text fields are the
        // toolkit's own.
        if (menu->objectName().isEmpty())
            continue;
        MnemonicGroup group{pathOf(form, menu), {}, true};
        for (const QAction* item : menu->actions())
            if (!visibleText(item).isEmpty())
                group.texts << item->text();
        groups << group;
    }
    QHash<const QWidget*, MnemonicGroup> pages;
    auto add = [&](const QWidget* control, const QString& text) {
        // A hidden control answers no letter.
        if (!text.contains(QLatin1Char('&')) || !control->isVisibleTo(control->window()))
            return;
        MnemonicGroup& group = pages[pageOf(control)];
        group.name = pathOf(form, pageOf(control));
        group.everyItemHasOne = false;
        group.texts << text;
    };
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>())
        add(button, button->text());
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->buddy())
            add(label, label->text());
    for (const MnemonicGroup& group : pages)
        groups << group;
    return groups;
}

// What is wrong with one group's letters: an item without one (where every
// item needs one), a letter used twice.
QStringList mnemonicFaults(const MnemonicGroup& group)
{
    QStringList faults;
    QHash<QKeySequence, QString> taken;
    for (const QString& text : group.texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) {
            if (group.everyItemHasOne)
                faults << group.name + QStringLiteral(": no letter in \"%1\"").arg(text);
            continue;
        }
        if (taken.contains(key))
            faults << group.name + QStringLiteral(": \"%1\" and \"%2\" share one letter").arg(taken[key], text);
        else
            taken.insert(key, text);
    }
    return faults;
}

QSet<int> anchorsOf(const ShippedLanguage& language)
{
    static const QRegularExpression anchor(QStringLiteral(R"re(<a name="(\d+)">)re"));
    QSet<int> anchors;
    const QString html = QString::fromUtf8(readFile(helpFileOf(language)));
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1).toInt());
    return anchors;
}

}  // namespace

TEST_F(ProgramLanguages, EachLanguageLoadsCompletelyOnItsCodePage)
{
    for (const ShippedLanguage& language : presentLanguages()) {
        SCOPED_TRACE(language.helpName);
        gsLangText.clear();
        load(language);
        EXPECT_EQ(dialogs.texts().join(QLatin1Char('\n')).toStdString(), "");
        dialogs.clear();
        EXPECT_EQ(int(gLanguage), language.code);
        EXPECT_FALSE(programEndRequested());
        for (const lang::LangRow& row : rows) {
            if (row.language == language.code && row.table == QLatin1String("L2")) {
                EXPECT_EQ(gsLangText[row.id].toStdString(), WithLineBreaks(row.text).toStdString()) << row.id;
            }
        }
    }
}

TEST_F(ProgramLanguages, EveryTaggedControlOfEveryWindowHasItsTextsInEveryLanguage)
{
    const QList<ShippedLanguage> languages = presentLanguages();
    QStringList missing;
    QSet<QObject*> seen;  // the frame's pass reaches its MDI children's controls too
    for (QObject* form : TranslatedForms()) {
        for (QObject* component : TranslatedComponents(form)) {
            const int tag = GetTag(component);
            if (tag == 0 || seen.contains(component))
                continue;
            seen.insert(component);
            for (const ShippedLanguage& language : languages) {
                bool found = false;
                for (int type : {1, 2})
                    found = found || (TakesTextType(component, type) && hasRow(language.code, "L1", tag, type));
                const bool translatedKind = TakesTextType(component, 1) || TakesTextType(component, 2);
                if (translatedKind && !found)
                    missing << QStringLiteral("%1 tag %2 in %3").arg(pathOf(form, component)).arg(tag).arg(
                        language.helpName);
            }
        }
    }
    EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(ProgramLanguages, EveryHelpContextTheProgramOpensHasItsTopicInEveryHelpFile)
{
    QSet<int> contexts;
    for (QObject* form : TranslatedForms()) {
        QList<QObject*> objects = form->findChildren<QObject*>();
        objects << form;
        for (QObject* object : objects)
            if (const int context = object->property("HelpContext").toInt())
                contexts.insert(context);
    }
    for (int view = 0; view <= 9; ++view)
        contexts.insert(HelpContextForView(view));
    ASSERT_GT(contexts.size(), 8);
    for (const ShippedLanguage& language : kShippedLanguages) {
        if (!QFileInfo(helpFileOf(language)).isFile())
            continue;  // reported by the presence check of the translations
        const QSet<int> anchors = anchorsOf(language);
        for (int context : contexts)
            EXPECT_TRUE(anchors.contains(context)) << language.helpName << " " << context;
    }
}

TEST_F(ProgramLanguages, NoButtonCheckBoxTabLabelGridHeaderOrListItemCutsItsTextInAnyLanguage)
{
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        QStringList cut;
        for (QObject* form : TranslatedForms()) {
            showAllColumnNames(form);
            if (auto* widget = qobject_cast<QWidget*>(form))
                layOut(widget);
            cut << cutTexts(form);
        }
        EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}

// Every menu item and every menu of a menu bar has a letter of its own in
// every language, and no window offers one letter twice on one page.
TEST_F(ProgramLanguages, EveryMenuAndWindowGivesEachItemItsOwnLetterInEveryLanguage)
{
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        QStringList faults;
        QSet<QString> seen;
        for (QObject* form : TranslatedForms())
            for (const MnemonicGroup& group : mnemonicGroups(form))
                for (const QString& fault : mnemonicFaults(group))
                    if (!seen.contains(fault)) {
                        seen.insert(fault);
                        faults << fault;
                    }
        EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}

// The measuring window in either unit and every language: a unit change lays
// the value column out as a language change does, so no caption is cut, and
// the ruling value keeps apart from its "−" step button.
TEST_F(ProgramLanguages, TheMeasuringWindowKeepsItsCaptionsWholeInEitherUnit)
{
    auto* main = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(main, nullptr);
    const bool metric = gMetric;
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        for (bool unit : {false, true, false}) {
            gMetric = unit;
            main->ApplyUnits();
            const QString shown = language.helpName + (unit ? QStringLiteral(" metric") : QStringLiteral(" inch"));
            QStringList cut = cutTexts(main);
            if (!cut.isEmpty())
                ADD_FAILURE() << shown.toStdString() << "\n" << cut.join(QLatin1Char('\n')).toStdString();
            EXPECT_GE(main->btnLeft->x() - (main->lOlines->x() + main->lOlines->width()), 4) << shown.toStdString();
        }
    }
    gMetric = metric;
    main->ApplyUnits();
}

// A picture button shows its sign, or its caption on a plain picture, as the
// frame's buttons do: a caption written over a sign cannot be read.
TEST_F(ProgramLanguages, NoPictureButtonWritesItsCaptionOverASign)
{
    auto plain = [](const QImage& picture) {
        const TkxButtonPictures pictures = DrawButtonPictures(ButtonSign::Plain, picture.height(), picture.width());
        return picture == pictures.up || picture == pictures.over || picture == pictures.down
               || picture == pictures.disabled;
    };
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        QStringList over;
        for (QObject* form : TranslatedForms())
            for (TkxButton* button : form->findChildren<TkxButton*>())
                if (!button->Caption().isEmpty() && !button->CurrentPicture().isNull()
                    && !plain(button->CurrentPicture()))
                    over << pathOf(form, button) + ": " + button->Caption();
        EXPECT_EQ(over.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}

// The target window with a check at its widest: references of 100 % in bold,
// differences of two digits (the failed patches), the last check's caption
// and mark shown once the window is up (as a deleted check leaves them). It
// opens at its least width and at the widths of a stored placement where the
// patch picture once slid over the device serial.
TEST_F(ProgramLanguages, TheTargetWindowShowsItsGridAndPanelWholeInAnyLanguage)
{
    auto* target = dynamic_cast<TFrmTarget*>(Windows().FrmTarget);
    ASSERT_NE(target, nullptr);
    writeFile(QDir(paths::programDir()).filePath("Target.ini"),
              "[TARGET]\nP1=100\nP2=50.5\nP3=10\n[TOLP]\nP1=2\nP2=2\nP3=2\n[TOLN]\nP1=2\nP2=2\nP3=2\n");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", "T-4711", RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", "D-0815", RegText);
    QWidget* frame = target->ScreenWindow();
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        target->ResetGrid();
        const double measured[] = {87.5, 62.0, 10.0};
        for (int row = 1; row <= 3; ++row) {
            target->SetPatchCell(int(TargetColumn::Val), row, QLocale().toString(measured[row - 1], 'f', 1));
            target->UpdateTargetRow(row);
        }
        target->lDate->setText(QStringLiteral("12 - 17.12.2026 10:00"));
        target->ImgActErr->show();
        QStringList cut;
        for (int width : {0, 852, 860, 868, 875}) {
            target->lLast->clear();
            target->ImgStatusErr->hide();
            frame->resize(width, 540);
            TFrmContainer::ShowForm(target);
            QCoreApplication::processEvents();
            target->lLast->setText(QStringLiteral("12 - 17.12.2026 10:00"));
            target->ImgStatusErr->show();
            QCoreApplication::processEvents();
            const QString at = QStringLiteral(" at %1").arg(width);
            if (!frame->rect().contains(target->geometry()))
                cut << QStringLiteral("FrmTarget: wider than its frame") + at;
            for (const QString& found : cutTexts(target) + cutGridTexts(target, *target->sgCurveD, 4)
                                            + cutLabels(target, *target->PanelMenu)
                                            + overlappingChildren(target, *target->PanelMenu))
                cut << found + at;
            target->close();
        }
        EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}

// The new-curve dialog keeps its fields inside its frame, and an image window
// its value names whole and clear of their values, in every language: the
// dialog grows for its captions, the names move their values to the right.
TEST_F(ProgramLanguages, TheCurveInsertDialogAndTheImageWindowKeepTheirTextsWhole)
{
    auto* main = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(main, nullptr);
    auto* insert = dynamic_cast<TFrmCurveInsert*>(Windows().FrmCurveInsert);
    ASSERT_NE(insert, nullptr);
    TFrmImg image;
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        insert->show();
        QCoreApplication::processEvents();
        QStringList cut = cutTexts(insert) + overlappingChildren(insert, *insert);
        insert->hide();

        ImageWindowValues values;
        for (const QLabel* name : {main->lDotA, main->lLines, main->lDotSize, main->lDotSizeUnit, main->lDotDiam,
                                   main->lDotDiamUnit, main->lEdge, main->lVoid, main->lMottle, main->lWidth,
                                   main->lWidthUnit})
            values.labels.insert(name->objectName(), name->text());
        const std::pair<const char*, const char*> results[] = {
            {"lODotA", "100.0"}, {"lOLines", "1.234,5"}, {"lODotSize", "12345"}, {"lODotDiam", "125.4"},
            {"lOEdge", "112"},   {"lOVoid", "99.9"},     {"lOMottle", "12.3"}};
        for (const auto& [name, value] : results)
            values.labels.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        image.ShowValues(values);
        image.ShowExpertValues();
        layOut(&image);
        cut << cutTexts(&image) << cutLabels(&image, *image.PanelBottom);
        EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}

// A language change keeps what the operator chose: the analysis colour, and
// in target mode the target's job caption, the "no job" caption of the new
// language coming back when the mode ends.
TEST_F(ProgramLanguages, ALanguageChangeKeepsTheColourAndTheTargetCaption)
{
    auto* main = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(main, nullptr);
    main->cbColor->setCurrentIndex(2);
    main->cbColorChange();
    load(kShippedLanguages[1]);
    EXPECT_EQ(gActPlateType.Color, 2);
    EXPECT_EQ(main->cbColor->currentIndex(), 2);

    ProgramTargetMode().SetTargetMode(true);
    ASSERT_EQ(main->lOrder->text(), gsLangText[85]);
    load(kShippedLanguages[0]);
    EXPECT_EQ(main->lOrder->text(), gsLangText[85]) << "English";
    ProgramTargetMode().SetTargetMode(false);
    EXPECT_EQ(main->lOrder->text(), gsLangText[552]);
}

// The file dialogs' titles and filters come from the language table: in every
// language each is one of that language's texts (a title left empty is the
// toolkit's own, translated with it).
TEST_F(ProgramLanguages, TheFileDialogsTitlesAndFiltersAreTheLanguagesOwn)
{
    auto* main = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(main, nullptr);
    auto* options = dynamic_cast<TFrmOptions*>(Windows().FrmOptions);
    ASSERT_NE(options, nullptr);
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        const QSet<QString> own = ownTexts(language);
        dialogs.clear();
        main->LoadImageFile();
        main->SaveImageFile();
        options->btnUploadClick();
        QStringList foreign;
        int fileDialogs = 0;
        for (const RecordingDialogs::Shown& shown : dialogs.shown()) {
            if (shown.kind != RecordingDialogs::Kind::OpenFile && shown.kind != RecordingDialogs::Kind::SaveFile)
                continue;
            ++fileDialogs;
            if (!shown.caption.isEmpty() && !own.contains(shown.caption))
                foreign << shown.caption;
            for (const QString& filter : shown.filter.split(QStringLiteral(";;")))
                if (!own.contains(filter))
                    foreign << filter;
        }
        EXPECT_EQ(fileDialogs, 3) << language.helpName;
        EXPECT_EQ(foreign.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}

// Long serial numbers and a reference of 300 digits in a frame window of
// 1024 x 768: in every language the target window keeps inside the frame's
// area with its grid and patch picture in view, the serials cut short with
// their whole text as the hint, and the placement it stores is no wider
// than the screen.
TEST_F(ProgramLanguages, TheTargetWindowKeepsToTheAreaWithLongSerialsAndValues)
{
    auto* target = dynamic_cast<TFrmTarget*>(Windows().FrmTarget);
    ASSERT_NE(target, nullptr);
    writeFile(QDir(paths::programDir()).filePath("Target.ini"),
              "[TARGET]\nP1=" + QByteArray(300, '9') + "\nP2=50.5\n[TOLP]\nP1=2\nP2=2\n[TOLN]\nP1=2\nP2=2\n");
    const QString targetSerial = QStringLiteral("TS-2026-000001-ÄÖÜ-Серийный");
    const QString deviceSerial = QStringLiteral("DEV-9999999999-LONG-SERIAL");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", targetSerial, RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", deviceSerial, RegText);
    FrmContainer->resize(1024, 768);
    QWidget* frame = target->ScreenWindow();
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        target->ResetGrid();
        TFrmContainer::ShowForm(target);
        QCoreApplication::processEvents();
        const QWidget* area = frame->parentWidget();
        ASSERT_NE(area, nullptr);
        const QRect shown = frame->geometry().intersected(area->rect());
        const auto inView = [&](const QWidget* part) {
            return shown.contains(QRect(part->mapTo(area, QPoint(0, 0)), part->size()));
        };
        EXPECT_LE(frame->width(), area->width()) << language.helpName;
        EXPECT_TRUE(inView(target->sgCurveD)) << language.helpName;
        EXPECT_TRUE(inView(target->ImgTarget)) << language.helpName;
        for (QLabel* serial : {target->lTargetSerial, target->lDeviceSerial}) {
            EXPECT_TRUE(inView(serial)) << language.helpName;
            auto* cut = dynamic_cast<ElidedLabel*>(serial);
            ASSERT_NE(cut, nullptr);
            if (cut->Elided())
                EXPECT_EQ(cut->HintText(), serial->text());
        }
        EXPECT_EQ(target->lTargetSerial->text(), targetSerial);

        target->wndSize->Save();
        RegRoot root;
        QString key;
        target->wndSize->GetRegData(root, key);
        const std::optional<RegKey> stored = RegKey::openReadOnly(root, key);
        ASSERT_TRUE(stored.has_value());
        const std::optional<RegValue> width = stored->value(QStringLiteral("Width"));
        ASSERT_TRUE(width.has_value());
        EXPECT_LE(int(width->number), PrimaryScreenSize().width()) << language.helpName;
        target->close();
    }
}

// Every column caption a grid of the program's windows shows, every item of
// the image window's menu and the hints of controls without a Tag of their
// own are one of the language's own texts in every language (the hidden key
// columns keep their name "Id").
TEST_F(ProgramLanguages, EveryGridsColumnCaptionsAndTheImageMenuAreTheLanguagesOwn)
{
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        const QSet<QString> own = ownTexts(language);
        QStringList foreign;
        for (QObject* form : TranslatedForms()) {
            for (const GridAdapter* grid : form->findChildren<GridAdapter*>()) {
                if (grid->fixedRows() < 1 || grid->rowCount() < 1)
                    continue;  // no header row: its first row is data
                for (int column = 0; column < grid->columnCount(); ++column) {
                    const QString caption = grid->cell(column, 0);
                    if (grid->isColumnHidden(column) || caption.trimmed().isEmpty() || caption == QLatin1String("Id")
                        || own.contains(caption))
                        continue;
                    foreign << QStringLiteral("%1.%2[%3] \"%4\"")
                                   .arg(form->objectName(), grid->objectName())
                                   .arg(column)
                                   .arg(caption);
                }
            }
        }
        if (QObject* image = Windows().FrmImg ? Windows().FrmImg->form() : nullptr)
            for (const QAction* item : image->findChildren<QAction*>())
                if (!item->text().isEmpty() && !own.contains(item->text()))
                    foreign << QStringLiteral("FrmImg.%1 \"%2\"").arg(item->objectName(), item->text());
        for (auto [window, control] : {std::pair{Windows().FrmImg ? Windows().FrmImg->form() : nullptr, "lVoid"},
                                       {Windows().frmMain ? Windows().frmMain->form() : nullptr, "lUser"},
                                       {Windows().frmMain ? Windows().frmMain->form() : nullptr, "lOrder"}}) {
            const QWidget* hinted = window ? window->findChild<QWidget*>(QString::fromLatin1(control)) : nullptr;
            if (!hinted || !own.contains(hinted->toolTip()))
                foreign << QStringLiteral("%1 hint \"%2\"").arg(control, hinted ? hinted->toolTip() : QString());
        }
        EXPECT_EQ(foreign.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}
