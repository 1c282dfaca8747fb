#pragma once
// The second, simpler capture path: a capture window in the manner of Video
// for Windows. It connects to one capture device by its number, shows its
// live picture at the device's own size, and hands out the current frame
// only through the clipboard (edit copy), as the measuring window's
// `Is_VfW` mode expects. It runs over the same device layer as the capture
// control; the stream's own thread only converts frames, and the window
// repaints the newest one at the preview rate.

#include <QTimer>
#include <QWidget>

#include <memory>

class CaptureGraph;

// What the capture driver offers (`CAPDRIVERCAPS`, the fields used).
struct TCapDriverCaps {
    int DeviceIndex = 0;
    bool HasDlgVideoSource = false;
    bool HasDlgVideoFormat = false;
    bool HasDlgVideoDisplay = false;
    bool CaptureInitialized = false;
};

// The capture window's state (`CAPSTATUS`, the fields used).
struct TCapStatus {
    int ImageWidth = 0;
    int ImageHeight = 0;
    bool LiveWindow = false;
};

class TCapWindow : public QWidget {
    Q_OBJECT
public:
    // `capCreateCaptureWindow`: a child of parent at (x, y) with the given size.
    TCapWindow(const QString& caption, QWidget* parent, int x, int y, int width, int height);
    ~TCapWindow() override;

    // Driver n is the n-th capture device of the enumeration (0 = first).
    // Connecting another driver disconnects the one before. False when the
    // device is missing or cannot be opened.
    bool DriverConnect(int index);
    bool DriverDisconnect();
    bool GetDriverCaps(TCapDriverCaps& caps) const;
    bool GetStatus(TCapStatus& status) const;
    bool SetPreviewRate(int milliseconds);
    // Starts or stops the live picture; false without a driver or when the
    // device cannot stream.
    bool SetPreview(bool on);
    bool Previewing() const { return previewing; }
    // The current frame as a 24-bit bitmap on the clipboard; false when
    // there is none yet (the clipboard is then left alone).
    bool EditCopy();
    // The driver's dialogs; false when the driver has none of that kind.
    bool DlgVideoSource();
    bool DlgVideoFormat() { return false; }
    bool DlgVideoDisplay() { return false; }
    // The frame, status, capture-control and yield callbacks: none is ever
    // set here, so switching them off only keeps the order of the shutdown.
    void SetCallbacksOff() {}

    // The window's user data (`GWL_USERDATA`).
    void* UserData = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void StopStream();

    std::unique_ptr<CaptureGraph> graph;
    int driverIndex = -1;
    QString devicePath;
    bool previewing = false;
    QTimer previewTimer;
};
