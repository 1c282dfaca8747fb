#pragma once
// The frame's print command: lists what the open windows can print in the
// print-options dialog, preselects the active window's entry, fills the
// chosen report from that window and runs it. The image window's "Print
// Image" runs the same command. The windows are read through narrow views
// that the program's wiring fills (tests use fakes).

#include "app/programwindows.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class TFrmPrintImg;
class TFrmPrintOrdImg;
class TFrmPrintSelect;

// What the print command reads of the measuring window.
struct MeasuringWindowPrint {
    // Label texts by label name: the results (`lODotA`, `lOlines`,
    // `lODotSize`, `lODotDiam`, `lOEdge`, `lOVoid`, `lOMottle`, `lOWidth`),
    // the colour hint `lIll` and the operator `lUser`.
    QHash<QString, QString> labels;
    QString plateType;  // `cbPlateType`
    QString color;      // `cbColor`
    QImage picture;     // `Bild`
    QString deviceName; // `gsDeviceName`
    QDateTime measTime; // `gMeasTime`
};

struct PrintDispatchViews {
    std::function<MeasuringWindowPrint()> measuringWindow;
    // 0 for `FrmImg`, 1 to 10 for a further image window; null when none.
    std::function<ImageWindow*(int slot)> imageWindow;
    std::function<bool(int slot)> imageWindowVisible;
    std::function<bool()> resultsTableVisible;
    std::function<bool()> comparisonVisible;
    std::function<bool()> curveMode;   // `gCurveMode`
    std::function<bool()> targetMode;  // `gTargetMode`
    std::function<int()> currentJobId; // `gCurrentJobId`
    std::function<int()> activeView;   // `gActiveView`
    // The measuring window's value names and units (`lDotA`, `lDotSizeUnit` ...).
    std::function<QHash<QString, QString>()> valueNames;
    // The print-options dialog's modal run; true on OK. Unset: the dialog's
    // own modal run.
    std::function<bool(TFrmPrintSelect&)> runPrintSelect;
    // The reports of other windows; an unset one prints nothing.
    std::function<bool()> printResultsList;
    std::function<void()> printCurveReport;
    std::function<void()> printTargetCheck;
    std::function<void()> printComparison;
};

// One entry of the print list.
struct PrintEntry {
    QString text;
    QString code;     // empty for entry 0
    bool details = false;
    int activeView = -1;  // the `gActiveView` that preselects it; -1 none
};

// What decides the entries.
struct PrintSituation {
    bool mainHasResults = false;
    std::array<bool, kImgWindowSlots + 1> imageVisible{};
    std::array<bool, kImgWindowSlots + 1> imageHasJob{};
    bool resultsTableVisible = false;
    bool curveMode = false;
    int currentJobId = 0;
    bool comparisonVisible = false;
    bool targetMode = false;
};

QList<PrintEntry> OfferedPrintEntries(const PrintSituation& situation);
int PreselectedPrintEntry(const QList<PrintEntry>& entries, int activeView);

// A code read back: the report kind (1 to 8) and, for an image window, its
// number (1 to 10).
struct PrintChoice {
    int kind = 0;
    int window = 0;
};
PrintChoice DecodePrintCode(const QString& code);

// The height a picture takes stretched to 640 wide; 480 for a picture
// without width.
int StretchedPictureHeight(const QSize& picture);
// The picture stretched into (0, 0)-(640, h) on a white 640 × 480 bitmap.
QImage StretchedReportPicture(const QImage& picture);

class TPrintDispatcher {
public:
    TPrintDispatcher(PrintDispatchViews views, TFrmPrintImg& printImg, TFrmPrintOrdImg& printOrdImg,
                     TFrmPrintSelect& printSelect);

    // The frame's print command (`btnPrintClick`).
    void Print();
    // Picture report or job-picture report of an image window (0 for `FrmImg`).
    void PrintImageWindow(int n);
    // A target patch picture shown in `window`.
    void PrintTargetPicture(ImageWindow& window);

private:
    PrintSituation situation() const;
    void PrintMainPicture();
    void PrintMainPictureWithResults();
    void Dispatch(const PrintChoice& choice);
    void PrintJobPicture(const ImageWindowValues& values, const ImageWindow& window);
    void PrintPicture(const ImageWindowValues& values, const ImageWindow& window, int n);

    PrintDispatchViews views;
    TFrmPrintImg& FrmPrintImg;
    TFrmPrintOrdImg& FrmPrintOrdImg;
    TFrmPrintSelect& FrmPrintSelect;
};

// The curve report shows the measured columns (the curve editor clears it).
extern bool gPrintMeasCurve;

// Text n of the loaded language, else its built-in English text.
QString PrintText(int number);
