#pragma once
// The language loader's rules and passes, apart from the frame's menu: what
// the Windows ANSI code page decides (languages offered, font charset and
// face, unit signs, menu captions), reading the tables L1 and L2, and the
// pass that gives every translated component its caption and hint by Tag.
//
// Windows join the pass by registering their form (RegisterTranslatedForm);
// the loader needs no change for a new window.

#include <QList>
#include <QLocale>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>

// The unit signs of the current code page: micrometre, squared, degree.
extern QString gsMicron;
extern QString gsSquared;
extern QString gsDegree;

// What the ANSI code page decides.
struct CodePageRules {
    int codePage = 1252;
    std::uint8_t systemLanguage = 0;        // 8 for 932, 7 for 936, 6 for 1251, else 0
    std::optional<std::uint8_t> charset;    // set for 932, 936, 1251; else unchanged
    bool englishCaptions = false;           // the menu captions of 2..5 in English
    int offeredLanguage = 0;                // the one of 6..8 this code page offers, or 0
    bool smallFonts = false;                // 932 and 936: smaller result labels
    QString micron, squared, degree;
};
CodePageRules RulesForCodePage(int codePage);

// The code page a language needs (1251, 936, 932), 0 for languages 1..5.
int CodePageNeededBy(int language);
// "Tahoma" on 932 and 936 for the languages 1..5, else "Arial".
QString FontFaceFor(int codePage, int language);
// The menu caption of a language item on a code page.
QString LanguageMenuCaption(int language, int codePage);
// The language's name in the help file's name ("English" ...).
QString HelpLanguageName(int language);
// The locale of a language: its month names and its short date form.
QLocale LanguageLocale(int language);
// The toolkit's own dialogs (print, file, colour) speak the language: its
// catalogue replaces the one installed before; English needs none. False
// when the language's catalogue is not installed on the machine.
bool InstallToolkitTranslations(int language);

struct ControlText {
    int tag = 0;
    int type = 0;  // 1 caption, 2 hint
    QString text;
};
struct MessageText {
    int nr = 0;
    QString text;
};

// Reads the rows of L1 of a language in table order; false when the table
// cannot be read or a row does not hold a number where one belongs.
bool ReadControlTexts(QSqlDatabase database, int language, QList<ControlText>* rows);
// Reads the rows of L2 numbered below 1000; false when the table cannot be
// read, a row is malformed or numbered 0 or below, or the language has none.
bool ReadMessageTexts(QSqlDatabase database, int language, QList<MessageText>* rows);
// "#13#10" in a stored text is a line break.
QString WithLineBreaks(QString text);

// Whether the Tag pass gives a component the rows of a type (1 caption,
// 2 hint): the kinds of components that take each.
bool TakesTextType(QObject* component, int type);
// The components of a form the pass visits, menus' own items included.
QList<QObject*> TranslatedComponents(QObject* form);

// The font pass and the Tag pass over the registered forms, in their order.
void ApplyControlTexts(const QList<QObject*>& forms, const QList<ControlText>& rows, std::uint8_t charset,
                       const QString& fontFace);

// The forms the pass visits, in the order they registered (creation order).
void RegisterTranslatedForm(QObject* form);
QList<QObject*> TranslatedForms();
void ClearTranslatedForms();

// The charset a component was given (fonts keep charsets as values only).
inline const char* const kCharsetProperty = "Charset";
