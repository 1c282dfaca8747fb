#pragma once
// Unit QavRegEdit: a one-line edit that stands for a table column, so generic
// code can treat a panel of edits as a database form, and that can keep its
// text in the registry between runs.

#include <QLineEdit>
#include <QString>

class TQavRegEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(qint32 Column MEMBER Column)
    Q_PROPERTY(bool IsString MEMBER IsString)

public:
    explicit TQavRegEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    QString DefaultValue;  // kept with the control; nothing reads it
    QString FieldName;     // column in a WHERE condition; empty: takes no part
    qint32 Column = 0;     // 1-based place in a VALUES list (1..20); 0: none
    bool IsString = false; // compare as text (pattern, lower case)

    // Stores the text under HKLM "\Software\Brennholt\<program>" as REG_BINARY,
    // value named after objectName(); raises when the key cannot be opened.
    void SaveTextToRegistry();
    // The stored text, or empty; never fails. Does not set the text.
    QString LoadTextFromRegistry() const;
};
