#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace corvala::test {

namespace {
std::unique_ptr<QTemporaryDir> gScratch;
QString gStartDir;

QString scratchRoot()
{
    if (!gScratch)
        gScratch = std::make_unique<QTemporaryDir>();
    return gScratch->path();
}

// Gives each test case its own folders through the environment the program
// reads on every call.
class FreshFoldersPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        gScratch = std::make_unique<QTemporaryDir>();
        const QString root = gScratch->path();
        for (const char* sub : {"home", "registry", "runtime", "cwd"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("CORVALAFLEXO_HOME", (root + "/home").toUtf8());
        qputenv("CORVALAFLEXO_REGISTRY", (root + "/registry").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
        QDir::setCurrent(root + "/cwd");
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QDir::setCurrent(gStartDir);
        gScratch.reset();
    }
};
}  // namespace

void installFreshFoldersPerTest()
{
    gStartDir = QDir::currentPath();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersPerTest);
}

QString homeDir() { return scratchRoot() + "/home"; }
QString registryDir() { return scratchRoot() + "/registry"; }

QString scratchDir(const QString& name)
{
    const QString path = scratchRoot() + "/scratch/" + name;
    QDir().mkpath(path);
    return path;
}

QString sourceDir() { return qEnvironmentVariable("CORVALAFLEXO_TEST_SOURCE_DIR"); }
QString builtProgramDir() { return qEnvironmentVariable("CORVALAFLEXO_PROGRAM_DIR"); }

QString writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(contents);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void installLanguageDatabase()
{
    const QString source = builtProgramDir() + "/Language/l1.db";
    QDir().mkpath(homeDir() + "/Language");
    QFile::remove(homeDir() + "/Language/l1.db");
    if (!QFile::copy(source, homeDir() + "/Language/l1.db"))
        ADD_FAILURE() << "no generated language database at " << source.toStdString();
}

}  // namespace corvala::test
