// The frame's language machinery: the Options menu's language items and the
// load of a language into every window.

#include "app/containerform.h"

#include "app/dberror.h"
#include "app/formbase.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/windowtexts.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/widgets/helpwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QVariant>

namespace {
const corvala::StartupLog& startLog()
{
    return corvala::startupLog();
}

// With DialogIcon::None the box passes through ErrorBoxesToErrorLog::message without a line in the
// error log, unlike a box with the Error icon.
void plainMessage(const QString& text)
{
    corvala::dialogs().message(corvala::DialogIcon::None, {}, text, corvala::ButtonsOk, corvala::DialogButton::Ok);
}

// The number is stored as decimal digits, 7 as "7", which InitLanguage turns back into a number
// with toInt.
void writeLanguage(const QString& valueName, int language)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, valueName, QString::number(language), RegBinaryText);
}

// Compares object names exactly, upper and lower case included, and takes the first match. The
// result is null when no form has the name or when the match is not a widget.
QWidget* formNamed(const QString& name)
{
    for (QObject* form : TranslatedForms())
        if (form->objectName() == name)
            return qobject_cast<QWidget*>(form);
    return nullptr;
}

// Null when the form is not there or holds no descendant of this type and name. Callers test the
// result, so a window that lacks the label is passed over quietly.
template <class Widget>
Widget* componentOf(const QString& form, const QString& name)
{
    QWidget* owner = formNamed(form);
    return owner ? owner->findChild<Widget*>(name) : nullptr;
}

// The result labels that shrink on the Chinese and Japanese code pages.
void setSmallFonts()
{
    struct Label {
        const char* form;
        const char* name;
        int size;
    };
    static const Label labels[] = {
        {"frmMain", "lOlines", 9},        {"frmMain", "lODotSize", 9},       {"frmMain", "lODotDiam", 9},
        {"frmMain", "lOWidth", 9},        {"frmMain", "lOEdge", 9},          {"frmMain", "lOVoid", 9},
        {"frmMain", "lOMottle", 9},       {"frmCurveMeas", "lOrder", 9},     {"frmCurveMeas", "lDate", 9},
        {"frmCurveMeas", "lSeries", 9},   {"FrmTarget", "lLast", 9},         {"FrmTarget", "lDate", 9},
        {"FrmImg", "lDotDiamUnit", 9},    {"FrmImg", "lDotSizeUnit", 9},     {"FrmImg", "lWidthUnit", 9},
        {"frmMain", "lType", 8},          {"frmMain", "lColor", 8},          {"frmMain", "lAlgorithm", 8},
        {"FrmTarget", "lTargetSerial", 8}, {"FrmTarget", "lTargetDate", 8},  {"FrmTarget", "lDeviceSerial", 8}};
    for (const Label& label : labels) {
        if (auto* widget = componentOf<QWidget>(QString::fromLatin1(label.form), QString::fromLatin1(label.name))) {
            // Works on a copy of the label's own font, so family, weight and style stay and only
            // the size changes.
            QFont font = widget->font();
            font.setPointSize(label.size);
            widget->setFont(font);
        }
    }
}

// A form shown in the frame has its QMdiSubWindow as direct parent. For a null form or one that
// stands alone the result is null, and the two functions below then use the form itself.
QMdiSubWindow* subWindowOf(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

// The maximised state belongs to the subwindow when there is one, so that is asked first; a null
// form counts as not maximised.
bool formMaximized(QWidget* form)
{
    if (QMdiSubWindow* sub = subWindowOf(form))
        return sub->isMaximized();
    return form && form->isMaximized();
}

void setMaximized(QWidget* form, bool maximized)
{
    QWidget* window = subWindowOf(form) ? static_cast<QWidget*>(subWindowOf(form)) : form;
    if (!window)
        return;
    if (maximized)
        window->showMaximized();
    else
        window->showNormal();
}

// A file that is absent gives an empty result without a message, since a logo is optional; a file
// that is there but cannot be read or converted is reported. The lower-case name serves only for
// the message text.
std::optional<QPixmap> loadLogo(const QString& fileName, const QString& lowerName)
{
    const QString folder = corvala::paths::programDir();
    if (!corvala::paths::fileExistsNoCase(folder, fileName))
        return std::nullopt;
    QImage image;
    if (!image.load(corvala::paths::findFileNoCase(folder, fileName))) {
        plainMessage(QStringLiteral("Cannot load %1!").arg(lowerName));
        return std::nullopt;
    }
    QPixmap picture = QPixmap::fromImage(image);
    if (picture.isNull()) {
        plainMessage(QStringLiteral("cannot draw %1!").arg(lowerName));
        return std::nullopt;
    }
    return picture;
}
}  // namespace

// Maps languages 1 to 8 to the indexes 0 to 7, so language 8 is languageItems[7]. Anything else
// gives null, and callers that use the result unchecked must pass a number within that range.
QAction* TFrmContainer::LanguageItem(int language) const
{
    return language >= 1 && language <= 8 ? languageItems[size_t(language - 1)] : nullptr;
}

// Leaves no item checked, so each caller checks one right afterwards. ApplyCheckedLanguage would
// load nothing if none were checked.
void TFrmContainer::CleanLang()
{
    for (QAction* item : languageItems)
        item->setChecked(false);
}

void TFrmContainer::InitLanguage()
{
    QVariant stored;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("LANGUAGE"), stored);
    // A value that is missing or is not a number becomes 0 here and then language 1.
    int language = stored.toString().trimmed().toInt();
    if (language == 0)
        language = 1;
    startLog().add(QStringLiteral("--InitLanguage Registry: %1").arg(language));
    CleanLang();
    startLog().add(QStringLiteral("--CleanLang OK"));
    // Done after the log line, so the log shows the number as stored: a stored 12 is logged as 12
    // and then loaded as 1. Without this LanguageItem would return null for it and the next line
    // would dereference that.
    if (language < 1 || language > 8)
        language = 1;
    LanguageItem(language)->setChecked(true);
    // An exception ends in an error box and InitLanguage still returns normally. A failed read of
    // the language tables does not come this way, as LoadLanguage reports it itself and returns.
    try {
        LoadLanguage(language, 0);
    } catch (...) {
        corvala::dialogs().error(QStringLiteral("Error: Language could not be loaded! %1").arg(language));
    }
}

void TFrmContainer::LanguageItemClick(int language)
{
    QAction* item = LanguageItem(language);
    // A click toggles a checkable item: an item that was checked is put back
    // and nothing else happens.
    if (!item->isChecked()) {
        item->setChecked(true);
        return;
    }
    // The clicked item must be the only one checked before ApplyCheckedLanguage runs, because that
    // method finds the language by looking for the checked item.
    CleanLang();
    item->setChecked(true);
    writeLanguage(language == 2 ? QStringLiteral("Language") : QStringLiteral("LANGUAGE"), language);
    ApplyCheckedLanguage();
}

void TFrmContainer::ApplyCheckedLanguage()
{
    for (int language = 1; language <= 8; ++language) {
        if (!LanguageItem(language)->isChecked())
            continue;
        // gLanguage still holds the language in use, as LoadLanguage changes it only near its end.
        // Going from 3 to 7 therefore calls LoadLanguage(7, 3), and if the code page does not fit,
        // item 3 is checked again. Languages 1 to 5 pass 0, meaning there is nothing to go back
        // to.
        LoadLanguage(language, language >= 6 ? int(gLanguage) : 0);
        return;
    }
}

// Loads the texts of one language from the database and hands them to the windows. The order
// matters: the code page may still replace the language in step 4, the messages must be in
// gsLangText before windows take texts by number, and gLanguage changes only after both reads have
// succeeded. Each early return calls restoreMeasuring first. A previousLanguage outside 1 to 8
// means that there is none to return to.
void TFrmContainer::LoadLanguage(int language, int previousLanguage)
{
    ProgramWindows& w = programWindows;
    // 1. What the code page decides.
    const int codePage = corvala::ansiCodePage();
    const CodePageRules rules = RulesForCodePage(codePage);
    startLog().add(QStringLiteral("--LoadLanguage GetACP:%1").arg(codePage));
    // At most one of these three items is enabled: an offeredLanguage of 7 enables item 7 and
    // disables 6 and 8, and a value outside 6 to 8 disables all three.
    for (int code = 6; code <= 8; ++code)
        LanguageItem(code)->setEnabled(rules.offeredLanguage == code);
    gSystemLanguage = rules.systemLanguage;
    // When the code page's rules name no charset, gCharset keeps its earlier value, which steps 5
    // and 6 then use.
    if (rules.charset)
        gCharset = *rules.charset;
    for (int code = 2; code <= 5; ++code)
        LanguageItem(code)->setText(LanguageMenuCaption(code, codePage));
    gsMicron = rules.micron;
    gsSquared = rules.squared;
    gsDegree = rules.degree;

    // 2. Fonts.
    if (rules.smallFonts)
        setSmallFonts();
    startLog().add(QStringLiteral("--LoadLanguage FONT set"));

    // 3. A maximised measuring window goes normal while the texts change.
    SetStatusText(2, QString());
    QWidget* measuring = w.frmMain ? w.frmMain->form() : nullptr;
    bool measuringWasMaximized = false;
    if (measuring && FormShowing(measuring) && formMaximized(measuring)) {
        startLog().add(QStringLiteral("--gCap change..."));
        // The capture control is switched off before the window changes its state, and
        // restoreMeasuring switches it on again only after the window is maximised and repainted.
        w.frmMain->SetCaptureControlEnabled(false);
        startLog().add(QStringLiteral("--gCap changed"));
        measuringWasMaximized = true;
        HoldingRules([measuring] { setMaximized(measuring, false); });
    }
    // Whatever way the load ends, the measuring window gets back its state and
    // its capture control.
    auto restoreMeasuring = [&] {
        // A window that was not maximised at the start is left as it is;
        // ChildrenAfterLanguageReload runs in either case.
        if (measuringWasMaximized) {
            HoldingRules([measuring] { setMaximized(measuring, true); });
            measuring->repaint();
            w.frmMain->SetCaptureControlEnabled(true);
        }
        ChildrenAfterLanguageReload();
    };
    repaint();

    // 4. Russian, Chinese and Japanese need their code page.
    if (const int needed = CodePageNeededBy(language)) {
        // Each branch below checks one item again: the previous language, language 1 or the
        // requested one.
        CleanLang();
        if (codePage != needed) {
            corvala::dialogs().information(
                QStringLiteral("For correct display,\nplease select the correct Windows language settings!"));
            // Nothing that depends on the language has been changed yet, so checking the old item
            // again is enough to keep the old language.
            if (previousLanguage >= 1 && previousLanguage <= 8) {
                LanguageItem(previousLanguage)->setChecked(true);
                restoreMeasuring();
                return;
            }
            // With no language to return to, as at the start, the load goes on as language 1
            // through all the steps below. Writing 1 to the registry keeps the next start from
            // asking for the unsuitable language again.
            LanguageItem(1)->setChecked(true);
            gCharset = 1;
            language = 1;
            writeLanguage(QStringLiteral("LANGUAGE"), 1);
        } else {
            LanguageItem(language)->setChecked(true);
            writeLanguage(QStringLiteral("LANGUAGE"), language);
        }
    }

    // 5. The chart titles' charset.
    ApplyChartTitleCharsets(gCharset);

    // 6. Captions and hints by Tag.
    QSqlDatabase database = QavDataDm ? QavDataDm->dbLang() : QSqlDatabase();
    // Chosen after step 4, so a fallback to language 1 gets the font for 1 and not the one for the
    // language first requested.
    const QString fontFace = FontFaceFor(codePage, language);
    startLog().add(QStringLiteral("--Get QR Data L1..."));
    QList<ControlText> controlTexts;
    if (!ReadControlTexts(database, language, &controlTexts)) {
        // The user sees "ERROR: Language Data 2:1" and the program is asked to end. The same
        // failure in step 7 shows 3:1, which tells the two reads apart.
        TDbOperation(2, QStringLiteral("Language Data")).endsProgram().failWith(1, DbConnectionError(database));
        restoreMeasuring();
        return;
    }
    ApplyControlTexts(TranslatedForms(), controlTexts, gCharset, fontFace);

    // 7. The messages.
    startLog().add(QStringLiteral("--Get QR Data L2..."));
    QList<MessageText> messages;
    if (!ReadMessageTexts(database, language, &messages)) {
        TDbOperation(3, QStringLiteral("Language Data")).endsProgram().failWith(1, DbConnectionError(database));
        restoreMeasuring();
        return;
    }
    // Only the numbers that were read are set. This has to come before ShowNoJob below, which is
    // given text 552.
    for (const MessageText& message : messages)
        gsLangText.set(message.nr, message.text);
    startLog().add(QStringLiteral("--Get QR Data OK"));

    // 8. The texts the windows take by number.
    ApplyWindowTexts(WindowTextPhase::Fixed, codePage);

    // 9. The help of the language.
    startLog().add(QStringLiteral("--Load Help File..."));
    corvala::help().selectLanguage(HelpLanguageName(language));
    ApplyWindowTexts(WindowTextPhase::ValueLabels, codePage);
    if (Windows().frmMain)
        Windows().frmMain->FitCaptionedControls();

    // 10. The measuring window in the new language.
    if (w.frmMain) {
        corvala::IniFile flexIni(w.frmMain->IniFile());
        w.frmMain->ApplyPlateType(flexIni.readInteger(QStringLiteral("Flex"), QStringLiteral("Method"), 1));
        w.frmMain->CloseImgWindows();
    }
    // From here on the new language counts as the current one, the one ApplyCheckedLanguage passes
    // on as previous. The callers pass 1 to 8, so the cast loses nothing.
    gLanguage = std::uint8_t(language);
    InstallToolkitTranslations(language);
    if (gCurrentJobId == 0 && w.frmMain)
        w.frmMain->ShowNoJob(gsLangText[552]);
    // Comes after the plate type and the image windows are dealt with, so the window is maximised
    // again only once its content has changed.
    restoreMeasuring();

    // 11. The results table starts empty again.
    if (w.FrmGrid) {
        // The rows go even when the table is not showing; only a showing table is also closed and
        // its Table1 item unchecked.
        w.FrmGrid->ClearRows();
        if (FormShowing(w.FrmGrid->form())) {
            CloseProgramForm(w.FrmGrid->form());
            Table1->setChecked(false);
        }
    }
    if (w.frmCurveMeas && FormShowing(w.frmCurveMeas->form()) && gCurrentJobId == 0)
        w.frmCurveMeas->ShowNoJob(gsLangText[552]);

    // 12.
    ApplyWindowTexts(WindowTextPhase::CriteriaLists, codePage);
    // Lets pending events run before the refresh. Their handlers may do work of their own here, so
    // the window pointers are tested again afterwards.
    QCoreApplication::processEvents();
    if (w.frmMain)
        w.frmMain->RefreshAutoChannel();
    if (w.FrmCurveCompare && FormShowing(w.FrmCurveCompare->form()))
        CloseProgramForm(w.FrmCurveCompare->form());
    repaint();

    // 13. The customer's logos.
    startLog().add(QStringLiteral("--Load Logos..."));
    // Without a usable file the labels keep the picture they have.
    if (const std::optional<QPixmap> logo = loadLogo(QStringLiteral("Logo.bmp"), QStringLiteral("logo.bmp"))) {
        ImgLogo->setPixmap(*logo);
        for (auto [form, name] : {std::pair{"FrmCustomer", "ImgLogo"}, {"FrmCurve", "ImgLogo"}, {"FrmOrders", "Image2"}})
            if (auto* label = componentOf<QLabel>(QString::fromLatin1(form), QString::fromLatin1(name)))
                label->setPixmap(*logo);
    }
    if (const std::optional<QPixmap> logo = loadLogo(QStringLiteral("LogoPRN.bmp"), QStringLiteral("logoPRN.bmp"))) {
        // Converted once, since the reports take a QImage and not the QPixmap that the labels use.
        const QImage picture = logo->toImage();
        for (const auto& report : w.ownedReports)
            report->SetPrintLogo(picture);
    }
}
