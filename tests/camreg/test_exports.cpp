// libSarvid.so as the program loads it: only the library's own symbols are
// exported, and they work through the C interface.

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>

#include <cstring>
#include <dlfcn.h>

namespace {

QString libraryPath() { return corvala::test::builtProgramDir() + QStringLiteral("/libSarvid.so"); }

}  // namespace

TEST(SarvidLibrary, ExportsExactlyTheLibraryInterface)
{
    QProcess nm;
    // With -D and --defined-only, nm lists the dynamic symbols the library defines itself, so
    // symbols it merely imports from Qt or the C library do not enter the comparison.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), libraryPath()});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QSet<QString> symbols;
    // The symbol name is the last field of a line: one ending in "T ReleaseCamera" gives
    // "ReleaseCamera".
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        symbols.insert(line.section(' ', -1));
    // Comparing whole sets fails for an extra export as well as for a lost one. Multiply has C++
    // linkage, so it appears under its mangled name.
    EXPECT_EQ(symbols, (QSet<QString>{"ListDirectShowCameras", "_Z8Multiplyii", "ReadFromRegister2",
                                      "ReadFromRegister", "ReleaseCamera", "WriteToRegister2", "WriteToRegister"}));
}

TEST(SarvidLibrary, LoadsAndAnswersThroughItsExports)
{
    const QString pictures = corvala::test::scratchDir(QStringLiteral("pictures"));
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(pictures + QStringLiteral("/plate.png")));
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA", pictures.toUtf8());
    // RTLD_NOW makes an unresolved symbol fail here rather than at the first call, and RTLD_LOCAL
    // leaves dlsym as the way to the functions.
    void* library = dlopen(libraryPath().toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();

    using List = int (*)(char*);
    using Multiply = int (*)(int, int);
    using Write2 = int (*)(int, int, int, int, int);
    using Read = int (*)(int, int*, int, int);
    using Release = int (*)();
    // The compiler cannot check these casts, so the aliases above must follow the library's
    // signatures by hand.
    auto list = reinterpret_cast<List>(dlsym(library, "ListDirectShowCameras"));
    auto multiply = reinterpret_cast<Multiply>(dlsym(library, "_Z8Multiplyii"));
    auto write2 = reinterpret_cast<Write2>(dlsym(library, "WriteToRegister2"));
    auto read = reinterpret_cast<Read>(dlsym(library, "ReadFromRegister"));
    auto release = reinterpret_cast<Release>(dlsym(library, "ReleaseCamera"));
    ASSERT_TRUE(list && multiply && write2 && read && release);

    // One listed camera needs at most 80 bytes: a name cut to 78, the bar and the terminator.
    char names[80];
    EXPECT_EQ(list(names), 104);
    EXPECT_STREQ(names, "QM150 Camera|");
    EXPECT_EQ(multiply(-3, 7), -21);
    // The product is 2 to the power of 32, whose low 32 bits are zero.
    EXPECT_EQ(multiply(0x10000, 0x10000), 0);  // wraps
    EXPECT_EQ(write2(0x10, 18, 1, 0, 0), 1);
    int value = 0;
    // The read passes no camera index, yet returns the 18 written above, so both calls reach the
    // same camera.
    EXPECT_EQ(read(0x10, &value, 1, 0), 1);
    EXPECT_EQ(value, 18);
    EXPECT_EQ(read(0x10, nullptr, 1, 0), 0);
    EXPECT_EQ(release(), 1);
    dlclose(library);
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA");
}

TEST(SarvidLibrary, TheProgramCopiedWithoutItStopsBeforeItRuns)
{
    const QString program = corvala::test::builtProgramDir() + QStringLiteral("/CorvalaFlexo");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the program is not part of this build";
    const QString folder = corvala::test::scratchDir(QStringLiteral("copied program"));
    ASSERT_TRUE(QFile::copy(program, folder + QStringLiteral("/CorvalaFlexo")));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A library path inherited from the test run could let the loader find the library elsewhere.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("CORVALAFLEXO_HOME"), folder);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(folder + QStringLiteral("/CorvalaFlexo"), {});
    const bool ended = process.waitForFinished(30000);
    // A copy that does start would run on, so it is killed and reaped before the assertion below
    // can leave the test.
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the copy started without its library";
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("libSarvid.so"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/log.txt")));  // nothing of it ran
}
