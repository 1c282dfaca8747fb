#pragma once
// The splash window `FrmSplash`: covers the start-up for at least 800 ms and
// later serves as the About box.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// Set by the frame's About command: the window serves as the About box.
extern bool gSplashAbout;

class TFrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget* parent = nullptr);

    // The minimum showing time has passed (the timer fired or was stopped).
    bool CanClose() const;
    // Dispatches events until the window agrees to close, without spinning;
    // returns early when the program is asked to end meanwhile.
    void WaitUntilClosable();

    void btnOKClick();
    void ImgBrennClick();

    QLabel* Image = nullptr;
    QLabel* lVersion = nullptr;
    QPushButton* btnOK = nullptr;
    QLabel* ImgBrenn = nullptr;
    QTimer* Timer = nullptr;

    static constexpr int kMinimumShowMs = 800;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadCustomerLogo();
};

extern TFrmSplash* FrmSplash;
