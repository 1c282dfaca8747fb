#pragma once
// The settings dialog as the jobs window and the job list see it: whether
// the order number is used (`CheckOrderNo`).

#include "app/programwindows.h"
#include "tests/support/windowstandins.h"

class OrderNoSetting : public StandInDialogOf<SettingsDialog> {
public:
    OrderNoSetting() : StandInDialogOf(QStringLiteral("TFrmOptions")) {}
    void SetShareCustDB(bool, std::optional<bool>) override {}
    QString DeviceSerial() const override { return {}; }
    bool OrderNoUsed() const override { return used; }
    bool used = false;
};
