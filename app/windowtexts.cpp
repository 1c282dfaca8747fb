/*
 * Puts the loaded language's texts, charsets and label places on windows from one table of rows,
 * each naming a form, a control, a kind of change and the message numbers to use. The table is
 * built once and holds numbers instead of texts, so each run reads gsLangText as it stands at that
 * moment. ApplyWindowTexts walks it front to back and hands the rows of the asked phase to apply,
 * which finds the target by object name and changes it or calls the helper for that kind. Row
 * order is part of the behaviour: a unit label, for one, is placed by the width of a caption that
 * an earlier row set.
 */
#include "app/windowtexts.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/programwindows.h"
#include "platform/startuplog.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/report.h"
#include "platform/widgets/reportprintables.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include <vector>

namespace {

using Phase = WindowTextPhase;

// What a row does to its target; apply has one case for each. The kinds read the Row fields
// differently, above all `literal`, which is a log line, a fixed text or the name of another
// control.
enum class Set {
    Log,              // writes `literal` to the start-up log
    Charset,          // the form's (or the control's) font charset
    Caption,          // the form's caption
    Header,           // header cells of a grid, columns first..last
    Items,            // items first..last of a combo box, list box or radio group
    PlateItems,       // as Items, each taken text followed by its log line
    CurveColorList,   // the settings dialog's curve colours, refilled
    Metric,           // the settings dialog's unit labels in the language
    ReportTitle,      // a report's font charset and title
    ReportCaptions,   // the reports keep the captions the pass gave them
    SearchFields,     // the result search's field captions and lists
    TargetTitle,      // the first line of the target chart's title
    AngleUnit,        // a label shows the degree sign
    Text,             // a label's or a menu item's text
    Hint,             // a control's hint (one without a Tag of its own), or that of control `literal`
    UnitCharset,      // a unit label's charset (the code page decides)
    UnitPlace,        // a unit label moves behind its value label `literal`
};

// The helpers below and several table entries fill this by position, so a new field belongs at the
// end with a default, or those initialisers shift. The table lives until the program ends and
// keeps bare pointers, so the strings have to be literals or last as long.
struct Row {
    Phase phase;
    Set what;
    const char* form = "";
    // Empty: the form itself is the target.
    const char* control = "";
    // Inclusive, in the control's own numbering from 0; textOf counts its numbers from `first`.
    int first = 0;
    int last = 0;
    // One number: the text of `first`, the others following it; more: the
    // text of each index in turn; none: `literal`.
    std::vector<int> texts;
    const char* literal = "";
    // The row is passed over while the report forms do not exist.
    bool reportsOnly = false;
};

Row logLine(Phase phase, const char* line, bool reportsOnly = false)
{
    return {phase, Set::Log, "", "", 0, 0, {}, line, reportsOnly};
}

// Leaves first and last at 0, so textOf(row, 0) yields the text of the first number.
Row on(Phase phase, Set what, const char* form, const char* control = "", std::vector<int> texts = {})
{
    return {phase, what, form, control, 0, 0, std::move(texts)};
}

// Covers a span of cells or items in the Fixed phase; a list of another phase is written out as a
// Row. `texts` holds either one number or exactly last - first + 1 of them, since textOf indexes
// it unchecked.
Row range(Set what, const char* form, const char* control, int first, int last, std::vector<int> texts)
{
    return {Phase::Fixed, what, form, control, first, last, std::move(texts)};
}

// With no number in `texts`, textOf falls through to the literal, so this cell reads the same in
// each language.
Row fixedHeader(const char* form, const char* grid, int column, const char* text)
{
    return {Phase::Fixed, Set::Header, form, grid, column, column, {}, text};
}

// The default text 0 serves rows whose number is not read, or is replaced afterwards as for the
// comparison report.
Row report(Set what, const char* form, const char* control = "", int text = 0)
{
    return {Phase::Fixed, what, form, control, 0, 0, {text}, "", true};
}

// The charset rows of all windows come first, each form's followed by those of its grids; the
// caption rows come after them.
void appendWindowFontsAndCaptions(std::vector<Row>& rows)
{
    struct Window {
        const char* form;
        int caption;  // 0: the charset only
        std::vector<const char*> grids;
    };
    const Window windows[] = {
        {"FrmActSettings", 500, {}},   {"FrmComment", 501, {}},     {"FrmConfirm", 166, {}},
        {"FrmContainer", 0, {}},       {"FrmCurveCompare", 503, {}}, {"FrmCurve", 504, {"sgCurve", "sgCurveD"}},
        {"FrmCurveInsert", 505, {}},   {"frmCurveMeas", 506, {"sgCurveD"}},
        {"FrmCurveSelect", 507, {}},   {"FrmCustomer", 508, {}},    {"frmDriver", 510, {}},
        {"FrmEdit", 511, {}},          {"FrmFilterCusto", 512, {}}, {"FrmFilterOrder", 513, {}},
        {"FrmImg", 0, {}},             {"FrmImportRef", 515, {}},   {"frmMain", 516, {}},
        {"FrmOptions", 517, {}},       {"FrmOrders", 518, {}},      {"FrmOrdersSelect", 529, {}},
        {"FrmPrintSelect", 521, {}},   {"frmPTSettings", 522, {}},  {"FrmSearch", 523, {}},
        {"FrmSelectTarget", 524, {}},  {"FrmSingleInput", 501, {}}, {"FrmTarget", 526, {}},
        {"FrmTree", 527, {}},          {"FrmUserSelect", 528, {}},  {"FrmGrid", 83, {"sgValue"}},
        {"FrmFormat", 529, {}}};
    for (const Window& window : windows) {
        rows.push_back(on(Phase::Fixed, Set::Charset, window.form));
        for (const char* grid : window.grids)
            rows.push_back(on(Phase::Fixed, Set::Charset, window.form, grid));
    }
    for (const Window& window : windows)
        if (window.caption)
            rows.push_back(on(Phase::Fixed, Set::Caption, window.form, "", {window.caption}));
}

// A single number runs on with the columns: FrmGrid's columns 2 to 25 starting at 452 take 452 to
// 475, and sgOrder's columns 1 to 6 starting at 280 take 280 to 285. Where the numbers jump or
// repeat, as for sgCustomer, the row lists one for each of its 14 columns.
void appendGridsAndLists(std::vector<Row>& rows)
{
    // Listed one by one because the second item breaks the sequence: index 0 gives 260, index 1
    // gives 265, index 2 gives 262.
    const std::vector<int> colours{260, 265, 262, 263, 264};
    rows.insert(rows.end(), {
        fixedHeader("FrmGrid", "sgValue", 0, "Id"),
        logLine(Phase::Fixed, "--Set FrmGrid..."),
        range(Set::Header, "FrmGrid", "sgValue", 2, 25, {452}),
        logLine(Phase::Fixed, "--Set FrmActSettings.FarbeGrp.Items..."),
        range(Set::Items, "FrmActSettings", "FarbeGrp", 0, 4, colours),
        range(Set::Items, "frmPTSettings", "FarbeGrp", 0, 4, colours),
        range(Set::Items, "frmMain", "cbColor", 0, 4, colours),
        fixedHeader("FrmCurve", "sgCurve", 0, "Id"),
        range(Set::Header, "FrmCurve", "sgCurve", 1, 1, {167}),
        logLine(Phase::Fixed, "--FrmCurve.sgCurveD..."),
        range(Set::Header, "FrmCurve", "sgCurveD", 0, 4, {50}),
        logLine(Phase::Fixed, "--FrmCurveMeas.sgCurveD..."),
        on(Phase::Fixed, Set::Charset, "frmCurveMeas", "sgCurveD"),
        range(Set::Header, "frmCurveMeas", "sgCurveD", 0, 6, {50}),
        on(Phase::Fixed, Set::Charset, "FrmCurveCompare", "sgCurve"),
        range(Set::Header, "FrmCurveCompare", "sgCurve", 1, 1, {162}),
        logLine(Phase::Fixed, "--FrmTarget.sgCurveD..."),
        on(Phase::Fixed, Set::Charset, "FrmTarget", "sgCurveD"),
        range(Set::Header, "FrmTarget", "sgCurveD", 0, 3, {50, 52, 55, 56}),
        on(Phase::Fixed, Set::TargetTitle, "FrmTarget", "Chart", {85, 171}),
        logLine(Phase::Fixed, "--FrmCustomer.sgCustomer..."),
        on(Phase::Fixed, Set::Charset, "FrmCustomer", "sgCustomer"),
        range(Set::Header, "FrmCustomer", "sgCustomer", 0, 13,
              {110, 110, 111, 112, 113, 114, 115, 116, 286, 117, 118, 119, 120, 285}),
        logLine(Phase::Fixed, "--FrmOrders.sgOrder..."),
        on(Phase::Fixed, Set::Charset, "FrmOrders", "sgOrder"),
        fixedHeader("FrmOrders", "sgOrder", 0, "Id"),
        range(Set::Header, "FrmOrders", "sgOrder", 1, 6, {280}),
        logLine(Phase::Fixed, "--FrmOptions.cbColor..."),
        on(Phase::Fixed, Set::Charset, "FrmOptions", "cbColor"),
        on(Phase::Fixed, Set::CurveColorList, "FrmOptions", "cbColor", {162}),
        on(Phase::Fixed, Set::Metric, "FrmOptions"),
    });
}

// Every row here is marked reportsOnly, so without report forms the whole group is passed over,
// its log line included.
void appendReports(std::vector<Row>& rows)
{
    rows.push_back(logLine(Phase::Fixed, "--FrmPrintList<>nil...", true));
    const std::pair<const char*, int> titles[] = {{"FrmPrintCurve", 300}, {"FrmPrintCust", 301},
                                                  {"FrmPrintImg", 302},   {"FrmPrintList", 301},
                                                  {"FrmPrintOrder", 301}, {"FrmPrintOrdImg", 302},
                                                  {"FrmPrintTarget", 85}};
    for (const auto& [form, text] : titles)
        rows.push_back(report(Set::ReportTitle, form, "", text));
    // The comparison report is named as the print dialog offers it.
    Row comparison = report(Set::ReportTitle, "FrmPrintCompChart");
    // Two numbers make setReportTitle join both texts with " - "; they replace the 0 that report()
    // put there.
    comparison.texts = {84, 180};
    rows.push_back(comparison);
    // The target report's serial captions keep their own texts ("Device
    // Serial", "Target Serial") from the pass over the text ids: text 85 is
    // the report's name and 86 would name the device serial only.
    rows.push_back(report(Set::ReportCaptions, ""));
}

// The plate type list takes three rows: items 0 and 1 get texts 220 and 221, item 2 a line of
// dashes, items 3 to 8 texts 222 to 227. The dashes use Items instead of PlateItems because the
// logged number comes from texts.front(), and that row has no number.
void appendSearchPlateTypesAndColumns(std::vector<Row>& rows)
{
    rows.insert(rows.end(), {
        logLine(Phase::Fixed, "--FrmPreview.Caption..."),
        logLine(Phase::Fixed, "--gsSearchFields..."),
        range(Set::SearchFields, "FrmSearch", "", 0, 6, {453, 162, 471, 285, 473, 474, 475}),
        logLine(Phase::Fixed, "--FrmMain.cbPlateType..."),
        range(Set::PlateItems, "frmMain", "cbPlateType", 0, 1, {220}),
        Row{Phase::Fixed, Set::Items, "frmMain", "cbPlateType", 2, 2, {}, "--------------------"},
        range(Set::PlateItems, "frmMain", "cbPlateType", 3, 8, {222}),
        logLine(Phase::Fixed, "--FrmOptions..."),
        range(Set::Items, "FrmOptions", "lbColumns", 0, 15,
              {457, 458, 459, 460, 461, 462, 463, 467, 468, 469, 470, 471, 285, 473, 474, 475}),
    });
}

// The captions are set before the UnitPlace rows at the end, because placeUnit measures the value
// label: moved earlier, a unit would be placed by the width of the old caption.
void appendValueLabels(std::vector<Row>& rows)
{
    const Phase phase = Phase::ValueLabels;
    rows.push_back(on(phase, Set::AngleUnit, "frmMain", "lAngle"));
    // The first pair spells out its type and the bare braces after it take that type from it.
    for (auto [form, control] : {std::pair{"FrmCurve", "lOrder"}, {"frmMain", "lOrder"}, {"frmMain", "lUser"},
                                 {"FrmEdit", "MemoEdit"}, {"FrmOptions", "MemoPrint"}})
        rows.push_back(on(phase, Set::Charset, form, control));
    rows.push_back(on(phase, Set::Text, "frmMain", "lDotSize", {275}));
    rows.push_back(on(phase, Set::Text, "frmMain", "lDotDiam", {276}));
    rows.push_back(on(phase, Set::Text, "frmMain", "lWidth", {463}));
    rows.push_back(on(phase, Set::Text, "FrmImg", "ActualSize1", {900}));
    rows.push_back(on(phase, Set::Hint, "FrmImg", "lVoid", {901}));
    // No number here, so setHint copies the tooltip of the button named in the literal; that
    // button needs its hint before this row runs.
    rows.push_back(Row{phase, Set::Hint, "frmMain", "lUser", 0, 0, {}, "btnUser"});
    rows.push_back(Row{phase, Set::Hint, "frmMain", "lOrder", 0, 0, {}, "btnJob"});
    for (const char* unit : {"lDistance", "lDotSizeUnit", "lDotDiamUnit", "lWidthUnit"})
        rows.push_back(on(phase, Set::UnitCharset, "frmMain", unit));
    for (const char* unit : {"lDotSizeUnit", "lDotDiamUnit", "lWidthUnit"})
        rows.push_back(on(phase, Set::UnitCharset, "FrmImg", unit));
    // Six rows: three units in each of two windows, with the label each one goes behind as the
    // literal.
    for (const char* form : {"frmMain", "FrmImg"})
        for (auto [unit, value] :
             {std::pair{"lDotSizeUnit", "lDotSize"}, {"lDotDiamUnit", "lDotDiam"}, {"lWidthUnit", "lWidth"}})
            rows.push_back(Row{phase, Set::UnitPlace, form, unit, 0, 0, {}, value});
}

void appendCriteriaLists(std::vector<Row>& rows)
{
    // Items 0 to 7 take texts 140 to 147, the same in both windows.
    for (const char* form : {"frmPTSettings", "FrmActSettings"})
        rows.push_back(Row{Phase::CriteriaLists, Set::Items, form, "Algorithmus", 0, 7, {140}});
}

// Every target, in the order the load applies them.
const std::vector<Row>& windowTextTable()
{
    // Built on the first call and constant after it. The order of the append calls counts within a
    // phase; rows of different phases are told apart by their phase, not by their position.
    static const std::vector<Row> rows = [] {
        std::vector<Row> table;
        appendWindowFontsAndCaptions(table);
        appendGridsAndLists(table);
        appendReports(table);
        appendSearchPlateTypesAndColumns(table);
        appendValueLabels(table);
        appendCriteriaLists(table);
        return table;
    }();
    return rows;
}

// `index` has to lie in first..last. With first 3 and the single number 222, index 5 gives text
// 222 + 5 - 3 = 224; with several numbers, index - first picks the entry.
QString textOf(const Row& row, int index)
{
    if (row.texts.size() > 1)
        return gsLangText[row.texts[size_t(index - row.first)]];
    if (row.texts.size() == 1)
        return gsLangText[row.texts.front() + index - row.first];
    return QString::fromLatin1(row.literal);
}

// Searches afresh on each call; the first form with the name wins, and null means there is none.
// The entries of TranslatedForms are used unchecked, so they have to be non-null.
QObject* formNamed(const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    for (QObject* form : TranslatedForms())
        if (form->objectName() == wanted)
            return form;
    return nullptr;
}

// Null when the form is absent, the name is not found or the object is not a Control. The type
// asked for is thus a filter too: apply asks for a QLabel and then for a QAction under the same
// name. The child search goes through all levels below the form.
template <class Control>
Control* controlOf(const Row& row)
{
    QObject* form = formNamed(row.form);
    if (!form)
        return nullptr;
    if (!*row.control)
        return qobject_cast<Control*>(form);
    return form->findChild<Control*>(QString::fromLatin1(row.control));
}

// Item `index` of a combo box, list box or radio group; a list shorter than
// the index grows with empty items. A combo box keeps its selection, also
// none: a window reads an empty list's first item as a choice otherwise.
void setItemText(QObject* control, int index, const QString& text)
{
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // Qt selects item 0 when the first item enters an empty box, and this index undoes that.
        // With no selection (-1) and index 2, three empty items are added, item 0 becomes selected
        // and -1 is set again.
        const int selected = box->currentIndex();
        while (box->count() <= index)
            box->addItem(QString());
        box->setItemText(index, text);
        if (box->currentIndex() != selected)
            box->setCurrentIndex(selected);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        while (list->count() <= index)
            list->addItem(QString());
        list->item(index)->setText(text);
    } else if (auto* group = control ? control->findChild<QButtonGroup*>() : nullptr) {
        // The index is looked up as the button's id in the group, not as its position; an id
        // without a button is skipped.
        if (QAbstractButton* button = group->button(index))
            button->setText(text);
    }
}

// The text is looked up and logged even when the control is missing. An empty text leaves its item
// alone. With logEach the row needs a number in `texts`: in the row that starts at item 3 with
// 222, item 4 logs a line beginning "---223...".
void setItems(const Row& row, bool logEach)
{
    QObject* control = controlOf<QObject>(row);
    for (int index = row.first; index <= row.last; ++index) {
        const QString text = textOf(row, index);
        if (control && !text.isEmpty())
            setItemText(control, index, text);
        if (logEach)
            corvala::startupLog().add(QStringLiteral("---%1...").arg(row.texts.front() + index - row.first) + text);
    }
}

void setHeaders(const Row& row)
{
    auto* grid = controlOf<corvala::GridAdapter>(row);
    if (!grid)
        return;
    // Cells are addressed column first; row 0 holds the headers.
    for (int column = row.first; column <= row.last; ++column)
        if (const QString text = textOf(row, column); !text.isEmpty())
            grid->setCell(column, 0, text);
}

// A hint of its own number, or the hint the Tag pass gave another control of
// the form (a name's label shares its button's hint).
void setHint(QWidget& control, const Row& row)
{
    QString hint;
    // A row with a number takes that text; otherwise `literal` names the control to copy from. If
    // neither yields a hint, the control keeps the one it has.
    if (!row.texts.empty()) {
        hint = textOf(row, 0);
    } else if (QObject* form = formNamed(row.form)) {
        if (auto* source = form->findChild<QWidget*>(QString::fromLatin1(row.literal)))
            hint = source->toolTip();
    }
    if (!hint.isEmpty())
        control.setToolTip(hint);
}

void fillCurveColors(const Row& row)
{
    auto* box = controlOf<QComboBox>(row);
    if (!box)
        return;
    // Refilling an emptied box selects item 0, so the index is put back by hand: 3 stays 3, none
    // stays none, and an index beyond the ten new items becomes none.
    const int selected = box->currentIndex();
    box->clear();
    // Each entry takes the same text, looked up with row.first; passing the curve number instead
    // would step on to the messages that follow it.
    for (int curve = 1; curve <= 10; ++curve)
        box->addItem(textOf(row, row.first) + QLatin1Char(' ') + QString::number(curve));
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

// The first line names the target and, in the deviation view, the view; the
// lines below it are the chart's own.
void setTargetTitle(const Row& row)
{
    auto* chart = controlOf<corvala::ChartWidget>(row);
    // Both numbers are read by position, so a TargetTitle row needs two: the name and the addition
    // for the deviation view.
    if (!chart || gsLangText[row.texts[0]].isEmpty())
        return;
    // Needs no null check, as the chart was found through this same form.
    QObject* form = formNamed(row.form);
    bool deviationView = false;
    // The view button may be of either class; without one the title is the plain name.
    if (auto* kx = form->findChild<TkxButton*>(QStringLiteral("btnView")))
        deviationView = kx->Down();
    else if (auto* button = form->findChild<QAbstractButton*>(QStringLiteral("btnView")))
        deviationView = button->isChecked() || button->isDown();
    QString line = gsLangText[row.texts[0]];
    if (deviationView)
        line += QStringLiteral(" - ") + gsLangText[row.texts[1]];
    // split gives at least one entry even for an empty title, so lines[0] exists. A title of three
    // lines keeps its second and third.
    QStringList lines = chart->title().split(QLatin1Char('\n'));
    lines[0] = line;
    chart->setTitle(lines.join(QLatin1Char('\n')));
}

void setReportTitle(const Row& row)
{
    QObject* form = formNamed(row.form);
    auto* report = form ? form->findChild<corvala::report::Report*>() : nullptr;
    if (!report)
        return;
    // Set before the title is looked at, so the charset changes even when the title stays.
    report->setProperty(kCharsetProperty, int(gCharset));
    QStringList parts;
    for (int index = row.first; index < row.first + int(row.texts.size()); ++index)
        parts << textOf(row, index);
    // One empty message keeps the old title as a whole, so that no half title with a dangling dash
    // appears. A null QString equals an empty one, which is why contains finds both.
    if (const QString text = parts.join(QStringLiteral(" - ")); !parts.contains(QString()))
        report->ReportTitle = text;
}

// The dialog comes from Windows(), not from the row's form name. Empty captions are passed on too,
// so that a caption's position stays the number of its field.
void setSearchFields(const Row& row)
{
    SearchDialog* search = Windows().FrmSearch;
    if (!search)
        return;
    QStringList captions;
    for (int index = row.first; index <= row.last; ++index)
        captions << textOf(row, index);
    search->SetFieldCaptions(captions);
}

void placeUnit(const Row& row)
{
    auto* unit = controlOf<QWidget>(row);
    QObject* form = formNamed(row.form);
    auto* value = form ? form->findChild<QWidget*>(QString::fromLatin1(row.literal)) : nullptr;
    if (!unit || !value)
        return;
    // The width is read back after the resize, because a widget's minimum and maximum sizes can
    // hold it off the hint. A value label at x 100 that becomes 54 wide puts the unit at 100 + 54
    // + 6 = 160; the unit's y stays.
    value->resize(value->sizeHint().width(), value->height());
    unit->move(value->x() + value->width() + 6, unit->y());
}

// A target that is not found is left out without a message. `codePage` matters to UnitCharset
// alone.
void apply(const Row& row, int codePage)
{
    switch (row.what) {
    case Set::Log:
        corvala::startupLog().add(QString::fromLatin1(row.literal));
        break;
    case Set::Charset:
        if (QObject* target = controlOf<QObject>(row))
            target->setProperty(kCharsetProperty, int(gCharset));
        break;
    case Set::Caption:
        if (auto* form = controlOf<QWidget>(row); form && !textOf(row, 0).isEmpty())
            form->setWindowTitle(textOf(row, 0));
        break;
    case Set::Header:
        setHeaders(row);
        break;
    case Set::Items:
    case Set::PlateItems:
        setItems(row, row.what == Set::PlateItems);
        break;
    case Set::CurveColorList:
        fillCurveColors(row);
        break;
    case Set::Metric:
        if (SettingsDialog* options = Windows().FrmOptions)
            options->SetMetric(true);
        break;
    case Set::ReportTitle:
        setReportTitle(row);
        break;
    case Set::ReportCaptions:
        // Goes over every owned report whatever the row names, so one row in the table is enough.
        for (const auto& report : Windows().ownedReports)
            report->ApplyLanguageTexts();
        break;
    case Set::SearchFields:
        setSearchFields(row);
        break;
    case Set::TargetTitle:
        setTargetTitle(row);
        break;
    case Set::AngleUnit:
        if (auto* label = controlOf<QLabel>(row))
            label->setText(gsDegree);
        break;
    case Set::Hint:
        if (auto* control = controlOf<QWidget>(row))
            setHint(*control, row);
        break;
    case Set::Text:
        if (textOf(row, 0).isEmpty())
            break;
        if (auto* label = controlOf<QLabel>(row))
            label->setText(textOf(row, 0));
        else if (auto* item = controlOf<QAction>(row))
            item->setText(textOf(row, 0));
        break;
    case Set::UnitCharset:
        // gCharset is used under code page 936 only; with any other, a unit label gets charset 0.
        if (QObject* unit = controlOf<QObject>(row))
            unit->setProperty(kCharsetProperty, codePage == 936 ? int(gCharset) : 0);
        break;
    case Set::UnitPlace:
        placeUnit(row);
        break;
    }
}

}  // namespace

void ApplyWindowTexts(WindowTextPhase phase, int codePage)
{
    // The report forms exist only when a printer was installed at start.
    const bool reportsExist = Windows().FrmPrintList != nullptr;
    // Each call scans the whole table and picks one phase, so the caller decides when a phase
    // takes effect. The log rows run in their places between the others, which lets the start-up
    // log show how far a phase came.
    for (const Row& row : windowTextTable())
        if (row.phase == phase && (reportsExist || !row.reportsOnly))
            apply(row, codePage);
}

// Works outside the table and uses the charset it is given, not gCharset. The chart is looked up
// by the object name "Chart"; a form that is absent or has no such chart is skipped.
void ApplyChartTitleCharsets(std::uint8_t charset)
{
    for (const char* form : {"FrmCurve", "FrmImportRef", "frmCurveMeas", "FrmTarget"})
        if (QObject* owner = formNamed(form))
            if (auto* chart = owner->findChild<corvala::ChartWidget*>(QStringLiteral("Chart")))
                chart->setProperty(kTitleCharsetProperty, int(charset));
}
