// A complete change of language with every window of the program created:
// the load the operator waits on after picking a language in the Options menu.
// The program folder is a temporary copy with the built language database;
// the camera is a virtual one serving a grey picture.
#include "app/containerform.h"
#include "app/startup.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/v4l2device.h"
#include "platform/virtualcamera.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {
bool prepareProgramFolder(const QTemporaryDir& home)
{
    qputenv("CORVALAFLEXO_HOME", home.path().toUtf8());
    qputenv("CORVALAFLEXO_REGISTRY", (home.path() + "/registry").toUtf8());
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    for (const char* folder : {"data", "Language", "registry", "camera"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QDir().mkpath(corvala::paths::logDir());
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    picture.save(home.path() + "/camera/screen.png");
    // Flex.ini is read from the current folder; a calibrated device asks for no code.
    QDir::setCurrent(home.path());
    QFile flex(home.path() + "/Flex.ini");
    if (!flex.open(QIODevice::WriteOnly) || flex.write("[Flex]\nPixelperinch334=10000\nMethod=1\n") < 0)
        return false;
    flex.close();
    return QFile::copy(QStringLiteral(CORVALA_PROGRAM_DIR "/Language/l1.db"), home.path() + "/Language/l1.db");
}
}  // namespace

static void LanguageChangeWithEveryWindow(benchmark::State& state)
{
    QTemporaryDir home;
    if (!prepareProgramFolder(home)) {
        state.SkipWithError("no built language database");
        return;
    }
    corvala::v4l2::VirtualCameraSystem camera(home.path() + "/camera", QStringLiteral("Bench Camera"));
    corvala::v4l2::ScopedDeviceSystem cameraScope(camera);
    corvala::StartupLog log;
    log.create();
    StartupServices services = ProgramStartupServices();
    services.printerCount = [] { return 1; };
    if (!RunWindowStartup(log, services)) {
        QFile startLog(log.path());
        startLog.open(QIODevice::ReadOnly);
        const QByteArray lines = startLog.readAll();
        state.SkipWithError(("the program did not start; its log ends: " + lines.right(300)).constData());
        return;
    }
    int language = 1;
    for (auto _ : state) {
        language = language == 1 ? 2 : 1;
        FrmContainer->LanguageItem(language)->trigger();
    }
    FreeProgramWindows();
}
BENCHMARK(LanguageChangeWithEveryWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // The measuring window needs a screen of at least 1024 x 768.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CORVALA_SOURCE_DIR "/tests/support/offscreen-screen.json");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
