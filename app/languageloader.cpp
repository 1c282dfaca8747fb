/*
 * Turns a code page or a language number into display rules, reads that language's texts from the
 * database and puts them on the registered forms. The rule functions depend on their arguments
 * alone. ReadControlTexts and ReadMessageTexts fill lists for the caller, and nothing on screen
 * changes until ApplyControlTexts gets the control rows with a charset and font face. It walks
 * each form's components, sets the font first, then matches rows by tag and type. The state kept
 * between calls is the list of registered forms and the installed Qt translator.
 */
#include "app/languageloader.h"

#include "app/formbase.h"
#include "app/kxbutton.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTranslator>
#include <QVariant>

#include <memory>

QString gsMicron = QStringLiteral("µm");
QString gsSquared = QStringLiteral("²");
QString gsDegree = QStringLiteral("°");

// Starts from the defaults and changes only what a code page needs. For 1251 the result is system
// and offered language 6, charset 204 and a plain "2" for squared, while the micro sign stays. An
// unlisted page such as 1252 keeps system language 0 and no charset.
CodePageRules RulesForCodePage(int codePage)
{
    CodePageRules rules;
    rules.codePage = codePage;
    rules.micron = QStringLiteral("µm");
    rules.squared = QStringLiteral("²");
    rules.degree = QStringLiteral("°");
    switch (codePage) {
    case 932:
        rules.systemLanguage = 8;
        rules.charset = 128;
        rules.offeredLanguage = 8;
        break;
    case 936:
        rules.systemLanguage = 7;
        rules.charset = 134;
        rules.offeredLanguage = 7;
        // GB2312 has the Greek mu but no micro sign and no superscript two.
        rules.micron = QStringLiteral("μm");
        rules.squared = QStringLiteral("2");
        break;
    case 1251:
        rules.systemLanguage = 6;
        rules.charset = 204;
        rules.offeredLanguage = 6;
        rules.squared = QStringLiteral("2");
        break;
    default:
        break;
    }
    // Must follow the switch: the charset is set in exactly the three listed cases, so its
    // presence also selects the English captions.
    rules.englishCaptions = rules.charset.has_value();
    rules.smallFonts = codePage == 932 || codePage == 936;
    return rules;
}

// The reverse of offeredLanguage in RulesForCodePage: 7 gives 936, and 936 offers 7. The two must
// be changed together. 0 also answers a number outside 1..8.
int CodePageNeededBy(int language)
{
    switch (language) {
    case 6: return 1251;
    case 7: return 936;
    case 8: return 932;
    default: return 0;
    }
}

// Both arguments count: 936 with language 2 gives Tahoma, but 936 with language 7, or 1251 with
// language 2, gives Arial.
QString FontFaceFor(int codePage, int language)
{
    if ((codePage == 932 || codePage == 936) && language >= 1 && language <= 5)
        return QStringLiteral("Tahoma");
    return QStringLiteral("Arial");
}

// Language 4 reads "&Français" on 1252 and "&French" on 932. The two tables differ only for 2 to
// 5, so the code page has no effect on the others. A number outside 1..8 gives an empty caption.
QString LanguageMenuCaption(int language, int codePage)
{
    static const char* const english[8] = {"&English", "&German", "&Spanish", "&French",
                                           "&Italian", "&Russian", "&Chinese", "&Japanese"};
    static const char* const own[8] = {"&English", "&Deutsch", "E&spañol ", "&Français",
                                       "&Italiano", "&Russian", "&Chinese", "&Japanese"};
    if (language < 1 || language > 8)
        return {};
    const bool inEnglish = RulesForCodePage(codePage).englishCaptions;
    return QString::fromUtf8((inEnglish ? english : own)[language - 1]);
}

// Falls back to English for a number outside 1..8, so the name is never empty.
QString HelpLanguageName(int language)
{
    static const char* const names[8] = {"English", "German",  "Spanish", "French",
                                         "Italian", "Russian", "Chinese", "Japanese"};
    return language >= 1 && language <= 8 ? QString::fromLatin1(names[language - 1]) : QStringLiteral("English");
}

QLocale LanguageLocale(int language)
{
    // English as written in Europe: day before month, no AM/PM.
    static const std::pair<QLocale::Language, QLocale::Territory> locales[8] = {
        {QLocale::English, QLocale::UnitedKingdom}, {QLocale::German, QLocale::Germany},
        {QLocale::Spanish, QLocale::Spain},         {QLocale::French, QLocale::France},
        {QLocale::Italian, QLocale::Italy},         {QLocale::Russian, QLocale::Russia},
        {QLocale::Chinese, QLocale::China},         {QLocale::Japanese, QLocale::Japan}};
    // A language outside 1..8 takes entry 0, the United Kingdom.
    const auto [name, territory] = locales[language >= 1 && language <= 8 ? language - 1 : 0];
    return QLocale(name, territory);
}

bool InstallToolkitTranslations(int language)
{
    // Qt keeps only a pointer to an installed translator, so this static owns it until the next
    // call replaces it.
    static std::unique_ptr<QTranslator> installed;
    // The old catalogue goes before the new one is tried. If loading then fails, the toolkit's
    // texts are left untranslated, not in the previous language.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language <= 1 || language > 8)
        return true;
    auto catalogue = std::make_unique<QTranslator>();
    // "qt_" gathers the toolkit's modules; "de_DE" falls back to "qt_de".
    if (!catalogue->load(QStringLiteral("qt_") + LanguageLocale(language).name(),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(catalogue.get());
    installed = std::move(catalogue);
    return true;
}

namespace {
// A stored number: an integer value, or a text that is one.
std::optional<int> storedNumber(const QVariant& value)
{
    // Going through text lets integer and text columns share one path: 12 and " 12 " both give 12,
    // while "12a" and null give no number.
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
}  // namespace

// Skips rows without a usable tag or type and still succeeds; a language without rows also gives
// true with an empty list.
bool ReadControlTexts(QSqlDatabase database, int language, QList<ControlText>* rows)
{
    rows->clear();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // The order matters: when two rows share tag and type, applyRows lets the later one win.
    if (!query.prepare(QStringLiteral("select tag, type, text from L1 where lang = ? order by rowid")))
        return false;
    query.addBindValue(language);
    if (!query.exec())
        return false;
    while (query.next()) {
        const std::optional<int> tag = storedNumber(query.value(0));
        const std::optional<int> type = storedNumber(query.value(1));
        // A row that names no component or no kind of text has nothing to
        // apply; it must not cost the user every other text.
        if (!tag || !type)
            continue;
        rows->append({*tag, *type, query.value(2).toString()});
    }
    return true;
}

// Stricter than ReadControlTexts: one bad number or an empty result fails the whole read. After a
// failure the list may hold the rows read before the bad one, so use it only when the result is
// true.
bool ReadMessageTexts(QSqlDatabase database, int language, QList<MessageText>* rows)
{
    rows->clear();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select nr, text from L2 where nr < 1000 and lang = ? order by rowid")))
        return false;
    query.addBindValue(language);
    if (!query.exec())
        return false;
    while (query.next()) {
        const std::optional<int> nr = storedNumber(query.value(0));
        // Slot 0 and below do not exist: such a row is a damaged table.
        if (!nr || *nr <= 0)
            return false;
        rows->append({*nr, WithLineBreaks(query.value(1).toString())});
    }
    return !rows->isEmpty();
}

QString WithLineBreaks(QString text)
{
    // "A#13#10B" becomes A and B on two lines; a lone "#13" or "#10" stays as written.
    return text.replace(QLatin1String("#13#10"), QLatin1String("\n"));
}

namespace {
// Changes only the family, so size and weight stay. setFont is skipped when the family already
// matches, but the charset is recorded either way.
void giveFont(QWidget* widget, std::uint8_t charset, const QString& face)
{
    widget->setProperty(kCharsetProperty, int(charset));
    QFont font = widget->font();
    if (font.family() != face) {
        font.setFamily(face);
        widget->setFont(font);
    }
}

bool takesFontPass(QObject* component)
{
    return qobject_cast<QLabel*>(component) || qobject_cast<QComboBox*>(component)
           || qobject_cast<QTextEdit*>(component) || qobject_cast<QPlainTextEdit*>(component)
           || qobject_cast<QLineEdit*>(component) || qobject_cast<QGroupBox*>(component);
}

// A page of a tab widget: the caption is its tab's text.
bool setTabCaption(QWidget* page, const QString& text)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent, not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return false;
    tabs->setTabText(tabs->indexOf(page), text);
    return true;
}

// The order of the tests matters: labels, buttons and group boxes are QWidgets too, and would end
// in the tab page branch if it came first. The kinds handled here must match type 1 in
// TakesTextType.
void applyCaption(QObject* component, const QString& text, std::uint8_t charset)
{
    if (auto* item = qobject_cast<QAction*>(component)) {
        item->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
        button->setProperty(kCharsetProperty, int(charset));
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(component)) {
        label->setProperty(kCharsetProperty, int(charset));
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(component)) {
        group->setProperty(kCharsetProperty, int(charset));
        group->setTitle(text);
    } else if (auto* bitmapButton = qobject_cast<TkxButton*>(component)) {
        bitmapButton->setProperty(kCharsetProperty, int(charset));
        bitmapButton->SetCaption(text);
    } else if (auto* widget = qobject_cast<QWidget*>(component)) {
        setTabCaption(widget, text);
    } else if (component->property("caption").isValid()) {
        component->setProperty("caption", text);  // printable labels of the reports
    }
}

void applyHint(QObject* component, const QString& text, std::uint8_t charset)
{
    auto* widget = qobject_cast<QWidget*>(component);
    if (!widget)
        return;
    const bool button = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QGroupBox*>(widget)
                        || qobject_cast<TkxButton*>(widget);
    // Button kinds and group boxes get the charset with the hint, labels the hint alone, other
    // widgets nothing.
    if (button)
        widget->setProperty(kCharsetProperty, int(charset));
    else if (!qobject_cast<QLabel*>(widget))
        return;
    widget->setToolTip(text);
}

void applyRows(QObject* component, const QList<ControlText>& rows, std::uint8_t charset)
{
    // Tag 0 marks a component without stored texts. Several components may share a tag, and each
    // then gets the same rows.
    const int tag = GetTag(component);
    if (tag == 0)
        return;
    for (const ControlText& row : rows) {
        if (row.tag != tag || !TakesTextType(component, row.type))
            continue;
        // TakesTextType has already refused types other than 1 and 2, so the else branch means a
        // hint.
        if (row.type == 1)
            applyCaption(component, row.text, charset);
        else
            applyHint(component, row.text, charset);
    }
}

// A QPointer turns null when its form is destroyed, so forms need not unregister. The null entries
// stay until ClearTranslatedForms, and TranslatedForms skips them.
std::vector<QPointer<QObject>>& registered()
{
    static std::vector<QPointer<QObject>> forms;
    return forms;
}
}  // namespace

bool TakesTextType(QObject* component, int type)
{
    if (type == 1) {
        if (qobject_cast<QAction*>(component) || qobject_cast<QAbstractButton*>(component)
            || qobject_cast<QLabel*>(component) || qobject_cast<QGroupBox*>(component)
            || qobject_cast<TkxButton*>(component))
            return true;
        // A plain widget takes a caption only as a page of a tab widget; its "caption" property is
        // not consulted. That property counts for objects that are not widgets.
        if (auto* widget = qobject_cast<QWidget*>(component)) {
            auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
            return stack && qobject_cast<QTabWidget*>(stack->parentWidget());
        }
        return component->property("caption").isValid();
    }
    if (type == 2) {
        return qobject_cast<QAbstractButton*>(component) || qobject_cast<QGroupBox*>(component)
               || qobject_cast<TkxButton*>(component) || qobject_cast<QLabel*>(component);
    }
    return false;
}

QList<QObject*> TranslatedComponents(QObject* form)
{
    QList<QObject*> components;
    // The forms themselves take their captions from the fixed texts.
    for (QObject* component : form->findChildren<QObject*>()) {
        // A menu's own item is not among the menu's children.
        if (auto* menu = qobject_cast<QMenu*>(component))
            components << menu->menuAction();
        components << component;
    }
    return components;
}

void ApplyControlTexts(const QList<QObject*>& forms, const QList<ControlText>& rows, std::uint8_t charset,
                       const QString& fontFace)
{
    for (QObject* form : forms) {
        for (QObject* component : TranslatedComponents(form)) {
            // The font pass ignores tags, so untagged labels and edit fields change face too. The
            // cast holds because takesFontPass accepts only widget classes.
            if (takesFontPass(component))
                giveFont(static_cast<QWidget*>(component), charset, fontFace);
            applyRows(component, rows, charset);
        }
    }
}

void RegisterTranslatedForm(QObject* form)
{
    if (!form)
        return;
    // Registering twice keeps the first position. A new form at a destroyed one's address still
    // gets in, because the old entry is null by then.
    for (const auto& known : registered())
        if (known == form)
            return;
    registered().emplace_back(form);
}

QList<QObject*> TranslatedForms()
{
    QList<QObject*> forms;
    for (const auto& form : registered())
        if (form)
            forms << form.data();
    return forms;
}

void ClearTranslatedForms()
{
    registered().clear();
}
