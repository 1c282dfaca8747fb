/*
 * Gives each running test case a temporary folder tree of its own, publishes it through
 * environment variables, and offers helpers that read, write and copy files there. A listener
 * replaces the shared scratch folder before a case and deletes it afterwards, so a path handed out
 * in one case is dead in the next. The helpers that write or copy report trouble as a gtest
 * failure and carry on instead of throwing.
 */
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace corvala::test {

namespace {
// Owns the tree on disk: QTemporaryDir removes its folder when destroyed, so a reset or a new
// value deletes the old one.
std::unique_ptr<QTemporaryDir> gScratch;
QString gStartDir;

QString scratchRoot()
{
    // Null while no case is running, for instance in SetUpTestSuite. A folder made here then lasts
    // only until the next case starts, and the environment variables do not point to it.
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
        // The XDG rules demand that a runtime folder be open to its owner alone.
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("CORVALAFLEXO_HOME", (root + "/home").toUtf8());
        qputenv("CORVALAFLEXO_REGISTRY", (root + "/registry").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
        QDir::setCurrent(root + "/cwd");
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Leave the folder before deleting it; otherwise the process would sit in a folder that is
        // gone, or block its removal.
        QDir::setCurrent(gStartDir);
        gScratch.reset();
    }
};
}  // namespace

// Call once, before RUN_ALL_TESTS and while the process is still in its starting folder, as that
// is where it returns after each case. gtest takes ownership of the listener.
void installFreshFoldersPerTest()
{
    gStartDir = QDir::currentPath();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersPerTest);
}

QString homeDir() { return scratchRoot() + "/home"; }
QString registryDir() { return scratchRoot() + "/registry"; }

// Asking for the same name again within a case gives the same folder, contents included.
QString scratchDir(const QString& name)
{
    const QString path = scratchRoot() + "/scratch/" + name;
    QDir().mkpath(path);
    return path;
}

QString sourceDir() { return qEnvironmentVariable("CORVALAFLEXO_TEST_SOURCE_DIR"); }
QString builtProgramDir() { return qEnvironmentVariable("CORVALAFLEXO_PROGRAM_DIR"); }

QList<ProgramFolderItem> builtProgramFolderItems()
{
    const QMap<QString, ProgramFolderItem::Kind> kinds{{"program", ProgramFolderItem::Kind::Program},
                                                       {"file", ProgramFolderItem::Kind::File},
                                                       {"folder", ProgramFolderItem::Kind::Folder}};
    QList<ProgramFolderItem> items;
    const QString list = QString::fromUtf8(readFile(qEnvironmentVariable("CORVALAFLEXO_PROGRAM_FILES")));
    for (const QString& line : list.split('\n', Qt::SkipEmptyParts)) {
        // Only the first blank separates, so paths may contain blanks: "file My Docs/a.txt" gives
        // kind "file" and path "My Docs/a.txt". A line without a blank yields -1 and is skipped,
        // as is one of an unknown kind.
        const qsizetype blank = line.indexOf(' ');
        const QString kind = line.left(blank);
        if (blank > 0 && kinds.contains(kind))
            items.append({kinds.value(kind), line.mid(blank + 1)});
    }
    return items;
}

void copyBuiltProgramFolder(const QString& to, const QString& from)
{
    const QList<ProgramFolderItem> items = builtProgramFolderItems();
    if (items.isEmpty())
        ADD_FAILURE() << "no list of the build's program folder beside " << builtProgramDir().toStdString();
    for (const ProgramFolderItem& item : items) {
        const QString target = to + "/" + item.path;
        switch (item.kind) {
        case ProgramFolderItem::Kind::Program:
            break;
        case ProgramFolderItem::Kind::Folder:
            QDir().mkpath(target);
            break;
        case ProgramFolderItem::Kind::File:
            // Makes the parent folders too, so a file may be listed before its folder.
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QFile::copy refuses to overwrite an existing target.
            QFile::remove(target);
            if (!QFile::copy(from + "/" + item.path, target))
                ADD_FAILURE() << "the build laid out no " << item.path.toStdString();
            break;
        }
    }
}

QString writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(contents);
    return path;
}

// A file that cannot be opened and an empty one both give an empty array.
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
