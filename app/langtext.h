#pragma once
// The message-text table of the current language and the language globals of
// the application frame. The language loader fills them; every window reads
// its messages by number.

#include <QString>

#include <array>
#include <initializer_list>
#include <cstdint>

// 1000 texts, numbered 1 to 1000 (the loader fills the texts numbered below 1000).
class TLangTexts {
public:
    static constexpr int kSlots = 1000;

    // Text n; the empty text for a slot never filled or a number outside 1..1000.
    const QString& operator[](int n) const;
    // Stores text n; false (nothing stored) for a number outside 1..1000.
    bool set(int n, const QString& text);
    void clear();

private:
    std::array<QString, kSlots> texts;
};

extern TLangTexts gsLangText;

// Text n of the current language (the accessor every window uses).
QString LangText(int n);
// Text n, or `english` while the language has none (before a language is loaded).
QString LangTextOr(int n, const char* english);

namespace corvala {
class GridAdapter;
}
// A column caption: its text number and the English shown before a language
// is loaded.
struct TColumnCaption {
    int text;
    const char* english;
};
// Writes the captions into a grid's header row from `firstColumn` on. Every
// window's grid takes its column captions this way, with the numbers the
// language pass gives them again, so no caption is a text of its own.
void SetColumnCaptions(corvala::GridAdapter& grid, int firstColumn, std::initializer_list<TColumnCaption> captions);

// The current user-interface language 1..8 (1 English ... 8 Japanese).
extern std::uint8_t gLanguage;
// The language implied by the ANSI code page: 8 for 932, 7 for 936, 6 for 1251, else 0.
extern std::uint8_t gSystemLanguage;
// The font character set given to translated controls (kept as a value only).
extern std::uint8_t gCharset;
