/*
 * Holds the program's texts in numbered slots and looks them up by number, with an English
 * fallback for slots that are empty.
 */
#include "app/langtext.h"

#include "platform/widgets/gridadapter.h"

TLangTexts gsLangText;
std::uint8_t gLanguage = 1;
std::uint8_t gSystemLanguage = 0;
std::uint8_t gCharset = 0;

const QString& TLangTexts::operator[](int n) const
{
    // The result is a reference, so the empty text must outlive the call. Slots count from 1:
    // number 1 is index 0.
    static const QString empty;
    return n >= 1 && n <= kSlots ? texts[static_cast<std::size_t>(n - 1)] : empty;
}

bool TLangTexts::set(int n, const QString& text)
{
    if (n < 1 || n > kSlots)
        return false;
    texts[static_cast<std::size_t>(n - 1)] = text;
    return true;
}

void TLangTexts::clear()
{
    for (QString& s : texts)
        s.clear();
}

QString LangText(int n)
{
    return gsLangText[n];
}

QString LangTextOr(int n, const char* english)
{
    const QString& text = gsLangText[n];
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

void SetColumnCaptions(corvala::GridAdapter& grid, int firstColumn, std::initializer_list<TColumnCaption> captions)
{
    int column = firstColumn;
    // Captions fill row 0 from `firstColumn` rightwards, in list order.
    for (const TColumnCaption& caption : captions)
        grid.setCell(column++, 0, LangTextOr(caption.text, caption.english));
}
