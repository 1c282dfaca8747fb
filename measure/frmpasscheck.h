#pragma once
// The device and target data dialog `frmPassCheck`: the data of a newly
// installed device. It asks for the calibration code (the caller writes it to
// Flex.ini after OK), the device's serial number, and the serial number and
// expiry date of the reference target. However it closes, it stores the
// serial numbers and the date in the registry.

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPassCheck : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPassCheck(QWidget* parent = nullptr);

    // 1 for OK, 2 when closed otherwise. A scripted run (no one to ask)
    // closes it at once.
    int ShowModal();
    // The calibration code as typed: up to five digits.
    QString CodeText() const;

    // Takes the language's captions and the stored values.
    void FormShow();
    // Stores the serial numbers and the date; a failed write is shown with
    // the system's message and closes nothing less.
    void StoreValues();

    QGroupBox* gbDevice = nullptr;
    QLabel* lCalib = nullptr;
    QLineEdit* CodeEdit = nullptr;
    QLabel* lSerial = nullptr;
    QLineEdit* eDeviceSerial = nullptr;
    QLabel* lInfo = nullptr;
    QGroupBox* gbTarget = nullptr;
    QLabel* lTargetSerial = nullptr;
    QLineEdit* eTargetSerial = nullptr;
    QLabel* lExp = nullptr;
    QDateEdit* eTargetDate = nullptr;
    QPushButton* btnOK = nullptr;

    // The code 0 (the mask lets 0 and 00000 through) is refused as in the
    // settings, and the code is asked for again.
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateComponents();
    static QWidget* OwnerAboveSplash(QWidget* owner);
};
