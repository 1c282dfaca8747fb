#pragma once
// Tone values read from the files beside the program (the tone-correction
// tables of Lookup.ini, the reference target of Target.ini): a dot area or a
// difference of dot areas is a finite number of per cent within 0..100. An
// entry that is none is left out of the table it belongs to and named in one
// message for the whole read, so a damaged file never gives an impossible
// dot area and never goes unnoticed.

#include <QList>
#include <QString>

#include <optional>

// A finite number within 0..100.
bool IsToneValue(double percent);

// A file's number text ("." as its decimal point) as a tone value in the
// given scale: `perCent` units make 100 % (10 for tenths of a per cent);
// nothing for a text that is no number or lies outside the range.
std::optional<double> FileToneValue(const QString& text, double perCent = 1);

// One entry that was left out: the file, its section and key.
struct RefusedEntry {
    QString file;
    QString section;
    QString key;
    bool operator==(const RefusedEntry&) const = default;
};

// One warning naming every entry left out; nothing when there is none or
// when the last warning named the same entries.
void ReportRefusedEntries(const QList<RefusedEntry>& entries);
