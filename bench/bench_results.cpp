// The results table: storing one result row, loading 10 000 rows into the
// grid, and the picture that comes with a result (the operator's wait at F6,
// which includes putting the frame durably on disk, the time until the PNG
// is in place, and the file's size against the plain zlib level 9 encoding).
#include "app/qavdatadm.h"
#include "app/programwindows.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmgrid.h"
#include "records/picturewriter.h"
#include "records/pngwriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>

namespace {
// The results table's peers in the benchmark: only the shown result.
TFrmGrid::Peers PeersShowing(ShownResultSource& shown)
{
    TFrmGrid::Peers peers;
    peers.shownResult = [&shown] { return &shown; };
    return peers;
}


// A frozen camera frame: a screen of round dots with the sensor's noise.
QImage cameraFrame()
{
    static const QImage frame = [] {
        QImage picture(1280, 1024, QImage::Format_BGR888);
        QRandomGenerator random(42);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* line = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                const double dot = std::sin(x * 0.35) * std::sin(y * 0.35);
                const int base = dot > 0.3 ? 60 : 200;
                for (int channel = 0; channel < 3; ++channel) {
                    const int noise = int(std::lround(random.generateDouble() * 8 - 4));
                    line[x * 3 + channel] = uchar(std::clamp(base + noise + channel * 5, 0, 255));
                }
            }
        }
        return picture;
    }();
    return frame;
}

class BenchShownResult : public ShownResultSource {
public:
    void TrimResultTexts() override {}
    QString DotAreaText() const override { return "20.4"; }
    QString LinesText() const override { return "60.00"; }
    QString DotSizeText() const override { return "2000"; }
    QString DotDiameterText() const override { return "50"; }
    QString EdgeText() const override { return "102"; }
    QString VoidText() const override { return "-"; }
    QString MottleText() const override { return {}; }
    QString LineWidthText() const override { return {}; }
    QString JobText() const override { return "Job"; }
    QString OperatorName() const override { return "Operator"; }
    QString PlateTypeText() const override { return "Film Neg"; }
    bool SaveImageChecked() const override { return saveImage; }
    QImage WorkingPicture() const override { return cameraFrame(); }
    QString SettingsId() const override { return "41"; }
    QDateTime MeasTime() const override { return QDateTime::currentDateTime(); }
    int MeasPlateType() const override { return 2; }
    int PlateTypeIndex() const override { return 2; }
    int CalibrationPpi() const override { return 2540; }
    bool CurveMode() const override { return false; }
    bool MetricUnits() const override { return true; }
    QString DeviceName() const override { return "Mardel 334"; }
    QString DeviceSerial() const override { return "1"; }
    QString ImageFolder() const override { return corvala::paths::imageDir() + "/"; }
    bool saveImage = false;
};

struct Program {
    Program()
    {
        qputenv("CORVALAFLEXO_HOME", home.path().toUtf8());
        qputenv("CORVALAFLEXO_REGISTRY", home.path().toUtf8());
        for (const QString& folder : {corvala::paths::dataDir(), corvala::paths::imageDir(), corvala::paths::logDir()})
            QDir().mkpath(folder);
        QavDataDm = new TQavDataDm;
    }
    void emptyTables()
    {
        QSqlQuery query(QavDataDm->db());
        query.exec("delete from data");
        query.exec("delete from parameters");
    }
    QTemporaryDir home;
};

Program& program()
{
    static Program p;
    return p;
}

}  // namespace

static void AddResultRowWithoutPicture(benchmark::State& state)
{
    program().emptyTables();
    BenchShownResult shown;
    TFrmGrid grid(PeersShowing(shown));
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.AddResultRow({}, {}, 0));
}
BENCHMARK(AddResultRowWithoutPicture)->Unit(benchmark::kMillisecond);

static void LoadTenThousandRows(benchmark::State& state)
{
    program().emptyTables();
    BenchShownResult shown;
    TFrmGrid grid(PeersShowing(shown));
    {
        QSqlDatabase db = QavDataDm->db();
        db.transaction();
        QSqlQuery query(db);
        query.prepare("insert into data (Job, Dotarea, Lines, Dotsize, Dotdiameter, Edge, PlateType, ActDate, "
                      "ActTime, Operator, Device, Serial, ActVersion, SettingsId, JobId, Ppi, PlateTypeId) "
                      "values ('Job', ?, 60.0, 2000, 50, 101.5, 'Film Neg', '17.12.2026', '10:00:00', 'Operator', "
                      "'Mardel 334', '1', '1.0.0', '41', 3, 2540, 2)");
        for (int i = 0; i < 10000; ++i) {
            query.addBindValue(i % 1000 / 10.0);
            query.exec();
        }
        db.commit();
    }
    for (auto _ : state) {
        grid.LoadRows("SELECT * FROM data");
        benchmark::DoNotOptimize(grid.sgValue->rowCount());
    }
}
BENCHMARK(LoadTenThousandRows)->Unit(benchmark::kMillisecond);

// The frame encoded at one compression level, on this thread.
static void EncodeFramePng(benchmark::State& state)
{
    const QImage frame = cameraFrame();
    qsizetype size = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> png = corvala::EncodePng(frame, int(state.range(0)));
        size = png ? png->size() : 0;
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(EncodeFramePng)->Arg(9)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame of a result written and flushed to disk (file and folder): the
// time until a result's picture survives a crash, part of the wait at F6.
static void WritePendingFrameDurably(benchmark::State& state)
{
    const QImage frame = cameraFrame();
    const QString path = corvala::paths::imageDir() + "/1-000000.png";
    for (auto _ : state)
        benchmark::DoNotOptimize(corvala::WritePendingFrame(path, frame));
    corvala::RemoveResultPicture(path);
}
BENCHMARK(WritePendingFrameDurably)->Unit(benchmark::kMillisecond);

// The operator's wait: F6 with "Save Image" ticked, until the table returns;
// the frame is on disk by then.
static void AddResultRowWithPictureWait(benchmark::State& state)
{
    program().emptyTables();
    BenchShownResult shown;
    shown.saveImage = true;
    TFrmGrid grid(PeersShowing(shown));
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.AddResultRow({}, {}, 0));
        state.PauseTiming();
        grid.WaitForPictures();
        state.ResumeTiming();
    }
}
BENCHMARK(AddResultRowWithPictureWait)->Unit(benchmark::kMillisecond);

// From F6 until the PNG is in place and its frame removed.
static void AddResultRowWithPictureOnDisk(benchmark::State& state)
{
    program().emptyTables();
    BenchShownResult shown;
    shown.saveImage = true;
    TFrmGrid grid(PeersShowing(shown));
    for (auto _ : state) {
        grid.AddResultRow({}, {}, 0);
        grid.WaitForPictures();
    }
    const QString imgId = grid.GetResultImageId(grid.GetLastResultId());
    state.counters["bytes"] = double(QFileInfo(corvala::paths::imageDir() + "/" + imgId + ".png").size());
}
BENCHMARK(AddResultRowWithPictureOnDisk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    program();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
