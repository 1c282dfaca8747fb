// The main of every test program: a headless application object on a
// 1280 x 1024 screen, DejaVu fonts with a CJK font for Chinese and Japanese,
// non-interactive dialogs by default, and fresh folders per test case.

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QTemporaryDir>

#ifdef CORVALA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace corvala::test {
void installFreshFoldersPerTest();
}

// Sanitizer defaults for the test programs (read before main runs).
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_suppressions()
{
    // Allocations kept for the process's lifetime by libraries we do not build.
    return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libdbus\nleak:libglib\n";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {
void setTestEnvironment(const QString& runtimeDir)
{
    qputenv("QT_QPA_PLATFORM",
            QByteArray("offscreen:configfile=" CORVALA_TEST_SOURCE_DIR "/tests/support/offscreen-screen.json"));
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    qputenv("CORVALAFLEXO_TEST_SOURCE_DIR", CORVALA_TEST_SOURCE_DIR);
    qputenv("CORVALAFLEXO_TEST_BINARY_DIR", CORVALA_TEST_BINARY_DIR);
    qputenv("CORVALAFLEXO_PROGRAM_DIR", CORVALA_TEST_PROGRAM_DIR);
    qputenv("CORVALAFLEXO_PROGRAM_FILES", CORVALA_TEST_PROGRAM_FILES);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.toUtf8());
    qunsetenv("CORVALAFLEXO_CODEPAGE");
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA");
}
// Chinese and Japanese draw from the CJK font scripts/install-deps.sh
// installs, whichever family the program's controls ask for.
void useCjkFont()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& cjk : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")}) {
        if (!installed.contains(cjk))
            continue;
        for (const QString& face : {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Tahoma")})
            QFont::insertSubstitution(face, cjk);
        return;
    }
}
}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setTestEnvironment(runtime.path());
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestApplication app(argc, argv);
    TestApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    useCjkFont();
    corvala::test::installFreshFoldersPerTest();
    return RUN_ALL_TESTS();
}
