#pragma once
// The value lists of table `parameters`: the operators (list 2005) and the
// job parameters (lists 2006 to 2024), one row per entry, kept by the user
// himself in the value-list editor. The editor, the operator chooser and the
// jobs window read and write them here, so the stored form (apostrophes as
// the character 1, entries numbered 0 .. n-1) has one place.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The list the value-list editor works on; set before the editor is shown.
extern int gCurrentListNr;

inline constexpr int kOperatorList = 2005;

// The entries a memo's lines make, in memo order: control characters (a
// tab, a carriage return) are taken out, lines that are then blank after
// trimming go, the others stay as typed.
QStringList ListEntriesOfMemo(const QStringList& lines);

// Who reads a list: the step its failure reports, and for the jobs window's
// boxes the end of the program after the dialog.
enum class ListReader { Editor = 1, JobsWindow = 2 };

class ValueListStore {
public:
    // On the main database connection.
    ValueListStore();
    explicit ValueListStore(QSqlDatabase database);

    // The entries of a list in `nr` order, unescaped. A failure is reported
    // as "Load parameters 38:<step>"; what was read before it is returned.
    QStringList LoadList(int listNr, ListReader reader = ListReader::Editor);

    // Replaces the list by the entries, numbered from 0, in one transaction:
    // when a statement fails, the stored list stays as it was and the
    // failure is reported as "Save parameters 39:1". False then.
    bool SaveList(int listNr, const QStringList& entries);

    // The operators in the locale's alphabetical order, unescaped. A failure
    // is reported as "Fill user 40:1"; what was read before it is returned.
    QStringList Operators();

    // Makes `name` operator 0 when the operator list is empty; true when it
    // was added. A failure is reported as "Fill user 40:1".
    bool AddFirstOperator(const QString& name);

private:
    QSqlDatabase database;
};
