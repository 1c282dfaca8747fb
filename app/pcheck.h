#pragma once
// TPCheck: the check box of the settings and search panels. A kind of its own
// so that clearing a panel can tell the boxes it may untick.

#include <QCheckBox>

class TPCheck : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;
};
