// The capture path at the camera's full size, per frame: the live preview
// from the device buffer to the painted window (offscreen), the requested
// 24-bit frame's way to the handler, and their parts. At 30 frames per
// second, CPU time per frame x 30 is the share of one core; the fake
// driver's own copy (DriverFillOnly) is to be taken off the whole paths.

#include "capture/videocapture.h"
#include "platform/dialogs.h"
#include "platform/v4l2convert.h"
#include "platform/v4l2fake.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace corvala::v4l2;

namespace {

constexpr int width = 1280;
constexpr int height = 1024;

QByteArray frameOf(std::uint32_t fourcc)
{
    QByteArray frame(qsizetype(fakeImageSize(fourcc, width, height)), '\0');
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = char((i * 7) & 0xFF);
    return frame;
}

FakeFormat formatOf(std::uint32_t fourcc)
{
    FakeFormat format;
    format.fourcc = fourcc;
    format.sizes = {{width, height}};
    return format;
}

// The fake camera the capture control streams from, with one frame to push.
struct BenchCamera {
    explicit BenchCamera(std::uint32_t fourcc)
        : camera(system.addCamera("QM150 Camera", {formatOf(fourcc)})), frame(frameOf(fourcc))
    {
    }
    ~BenchCamera() { ClearDeviceLists(); }

    FakeDeviceSystem system;
    ScopedDeviceSystem scope{system};
    corvala::RecordingDialogs boxes;
    corvala::ScopedDialogs dialogScope{boxes};
    std::shared_ptr<FakeCamera> camera;
    QByteArray frame;
};

// Binds the camera and starts its preview, as the measuring window does.
void startPreview(TVideoCapture& cap)
{
    cap.InitDevices();
    TGraphConfig config;
    cap.GetConfig(&config);
    config.VideoDevice = "QM150 Camera";
    config.WantPreview = config.WantBitmaps = true;
    config.WantCapture = config.WantAudio = false;
    cap.ApplyConfig(&config);
}

// Driver buffer -> converted frame -> grabbed bitmap in the handler, every frame requested.
void StreamToGrabbedBitmap(benchmark::State& state, std::uint32_t fourcc)
{
    const BenchCamera bench(fourcc);
    const auto& camera = bench.camera;
    const QByteArray& frame = bench.frame;
    {
        TVideoCapture cap;
        int grabbed = 0;
        int rendered = 0;
        cap.OnBitmapGrabbed = [&](QObject*, TCapturedBitmap& bitmap) { grabbed += bitmap.width() > 0; };
        cap.OnFrameRendered = [&](QObject*) { ++rendered; };
        startPreview(cap);
        if (!cap.Previewing()) {
            state.SkipWithError("preview did not start");
            return;
        }
        for (auto _ : state) {
            cap.RequestBitmap();
            const int before = rendered;
            camera->waitUntilReady(1000);
            camera->pushFrame(frame);
            while (rendered == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();
        state.counters["grabbed"] = grabbed;
    }
}

// Device buffer -> preview frame -> painted window, nothing requested: what
// the live picture costs.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void StreamToPaintedPreview(benchmark::State& state, std::uint32_t fourcc)
{
    const BenchCamera bench(fourcc);
    const auto& camera = bench.camera;
    const QByteArray& frame = bench.frame;
    {
        TVideoCapture cap;
        PaintCounter counter;
        cap.installEventFilter(&counter);
        startPreview(cap);
        // As the measuring window sizes and shows it.
        cap.resize(width, height);
        cap.show();
        QCoreApplication::processEvents();
        if (!cap.Previewing()) {
            state.SkipWithError("preview did not start");
            return;
        }
        for (auto _ : state) {
            const int before = counter.paints;
            camera->waitUntilReady(1000);
            camera->pushFrame(frame);
            while (counter.paints == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.counters["paints"] = counter.paints;
    }
}

// What the fake driver itself costs per frame (its copy into the buffer), to
// be taken off the figures above.
void DriverFillOnly(benchmark::State& state, std::uint32_t fourcc)
{
    FakeDeviceSystem system;
    auto camera = system.addCamera("Cam", {formatOf(fourcc)});
    int error = 0;
    auto handle = system.open(camera->path, error);
    v4l2_requestbuffers request{};
    request.count = 1;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    handle->ioctl(VIDIOC_REQBUFS, &request);
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    handle->ioctl(VIDIOC_STREAMON, &type);
    const QByteArray frame = frameOf(fourcc);
    for (auto _ : state) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        handle->ioctl(VIDIOC_QBUF, &buffer);
        camera->pushFrame(frame);
        handle->ioctl(VIDIOC_DQBUF, &buffer);
    }
}

void ConversionOnly(benchmark::State& state, std::uint32_t fourcc)
{
    FakeDeviceSystem system;
    auto camera = system.addCamera("Cam", {formatOf(fourcc)});
    int error = 0;
    auto handle = system.open(camera->path, error);
    FrameConverter converter(*handle, camera->currentFormat());
    const QByteArray frame = frameOf(fourcc);
    QImage picture;
    for (auto _ : state) {
        converter.convertForDisplay(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                    std::size_t(frame.size()), picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The 24-bit frame of a requested grab, made from the preview's frame.
void RequestedFrameOnly(benchmark::State& state)
{
    QImage display(width, height, QImage::Format_RGB32);
    display.fill(Qt::gray);
    QImage bgr;
    for (auto _ : state) {
        DisplayToBgr(display, bgr);
        benchmark::DoNotOptimize(bgr.constBits());
    }
}

}  // namespace

BENCHMARK_CAPTURE(StreamToPaintedPreview, BGR24, V4L2_PIX_FMT_BGR24)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(StreamToPaintedPreview, YUYV, V4L2_PIX_FMT_YUYV)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(StreamToGrabbedBitmap, BGR24, V4L2_PIX_FMT_BGR24)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(StreamToGrabbedBitmap, YUYV, V4L2_PIX_FMT_YUYV)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(DriverFillOnly, BGR24, V4L2_PIX_FMT_BGR24);
BENCHMARK_CAPTURE(DriverFillOnly, YUYV, V4L2_PIX_FMT_YUYV);
BENCHMARK_CAPTURE(ConversionOnly, BGR24, V4L2_PIX_FMT_BGR24);
BENCHMARK_CAPTURE(ConversionOnly, YUYV, V4L2_PIX_FMT_YUYV);
BENCHMARK_CAPTURE(ConversionOnly, MJPEG_rejected, V4L2_PIX_FMT_MJPEG);
BENCHMARK(RequestedFrameOnly);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
