#include "app/logobj.h"
#include "app/qavdata_registry.h"
#include "app/writefailure.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"
#include "platform/registry.h"
#include "platform/startuplog.h"
#include "platform/widgets/reportpage.h"
#include "platform/widgets/reportrenderer.h"
#include "tests/support/errlogfixture.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace corvala;

namespace {
using Fixture = ErrlogFixture;

// One writer of a file the program keeps: what it writes, and the file.
struct Writer {
    const char* name;
    QString file;
    std::function<void()> write;
};

report::Page onePage()
{
    report::Page page;
    page.size = QSizeF(794, 1123);
    return page;
}

void printPdf(const QString& file)
{
    report::PrintFailure failure;
    if (!report::WritePdf({onePage()}, file, "Report", &failure))
        ReportPrintFailure(failure, {});
}
}  // namespace

// Every writer tells a refusal the same way: one box naming the file and the
// system's reason, one error-log line, and the file as it was before.
TEST(RefusedWrites, EveryWriterTellsOnceAndKeepsTheEarlierFile)
{
    const QString folder = test::scratchDir("written");
    const QString ini = folder + "/Flex.ini";
    const QString pdf = folder + "/out.pdf";
    const QList<Writer> writers = {
        {"ini value", ini, [&] { StoreIniValue(iniFile(ini), "Flex", "Pixelperinch334", "5000", "Not kept."); }},
        {"PDF", pdf, [&] { printPdf(pdf); }},
    };
    for (const int error : {ENOSPC, EPERM, EROFS}) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + " " + std::strerror(error));
            const QByteArray before = "earlier contents\n";
            test::writeFile(writer.file, before);
            Fixture f;
            {
                ScopedWriteFault fault(error, writer.file);
                writer.write();
            }
            ASSERT_EQ(f.recorder.shown().size(), 1u);
            const QString box = f.recorder.shown()[0].text;
            EXPECT_TRUE(box.contains(QDir::toNativeSeparators(writer.file))) << box.toStdString();
            EXPECT_TRUE(box.contains(systemErrorText(error))) << box.toStdString();
            ASSERT_EQ(f.texts().size(), 1);
            EXPECT_TRUE(f.texts()[0].contains(systemErrorText(error)));
            EXPECT_EQ(test::readFile(writer.file), before);
        }
    }
}

TEST(RefusedWrites, APrintedPdfReplacesTheEarlierFileWhole)
{
    const QString pdf = test::writeFile(test::scratchDir("print") + "/out.pdf", "earlier");
    Fixture f;
    printPdf(pdf);
    EXPECT_TRUE(f.recorder.shown().empty());
    const QByteArray written = test::readFile(pdf);
    EXPECT_TRUE(written.startsWith("%PDF"));
    EXPECT_TRUE(written.trimmed().endsWith("%%EOF"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(QFileInfo(pdf).absolutePath()).entryList(QDir::Files), QStringList{"out.pdf"});
}

// The settings are written often (the end of the program alone writes a
// dozen): a registry that refuses them is told once, and nothing throws.
TEST(RefusedWrites, ARefusedRegistryIsToldOnceForManyWrites)
{
    Fixture f;
    const QString file = registryFilePath(HKEY_LOCAL_MACHINE);
    {
        ScopedWriteFault fault(ENOSPC, "HKLM.reg");
        for (const char* name : {"SaveImg", "Mottle", "View0", "View1"})
            EXPECT_FALSE(StoreSetting([name] {
                RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, QStringLiteral("1"), RegBinaryText);
            }));
    }
    ASSERT_EQ(f.recorder.shown().size(), 1u);
    EXPECT_TRUE(f.recorder.shown()[0].text.contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(f.recorder.shown()[0].text.contains(systemErrorText(ENOSPC)));
    EXPECT_EQ(f.texts().size(), 1);
    EXPECT_TRUE(StoreSetting([] { RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "User", "Ann", RegText); }));
}

// The error log that cannot be written shows no second box beside the one
// that tells the refusal; its line goes to the start-up log.
TEST(RefusedWrites, AnErrorLogThatCannotBeWrittenGivesNoSecondBox)
{
    Fixture f;
    QFile::remove(f.log.FileName);
    QDir().mkpath(f.log.FileName);  // a folder where the log's file belongs
    ReportWriteFailure("/data/x.bmp", ENOSPC);
    EXPECT_EQ(f.recorder.shown().size(), 1u);
    EXPECT_TRUE(test::readFile(startupLog().path()).contains("/data/x.bmp"));
}
