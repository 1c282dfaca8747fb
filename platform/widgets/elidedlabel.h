#pragma once
// A label for a text of any length (a name, a serial number, a value read
// from a file): the whole text where it fits, else its start and "…", and
// then the whole text as its hint. `text()` stays the whole text. In a
// layout it asks for its whole text's width but can be given less, so a long
// text never makes its window wider than the screen.

#include <QLabel>

namespace corvala {

class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool Elided() const;
    QString ShownText() const;
    // The whole text while it is cut short, else the label's own hint.
    QString HintText() const;
    QSize minimumSizeHint() const override;
    // A text up to this wide asks the layout for its whole width; only a
    // longer one is cut short.
    int LeastWholeWidth = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace corvala
