// The job header of the job reports: where the filled parameters and the
// device go, the panel's height, the job and customer read with bound
// values (an apostrophe in the customer), a job that is gone, the order
// number line, and failed reads reported once with the report going on.

#include "records/jobheader.h"

#include "app/logobj.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "records/customerstore.h"
#include "records/qrrrect.h"
#include "tests/records/databasefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>

using namespace corvala;
using namespace corvala::report;

namespace {

// Columns 6 to 24 by name, for readable cases.
int column(const char* name)
{
    // The comparison ignores case, so a test may spell a column in its own way and still find its
    // index.
    for (int k = 0; k < kOrderColumnCount; ++k)
        if (QString::fromLatin1(OrderColumns[static_cast<std::size_t>(k)]).compare(QLatin1String(name),
                                                                                    Qt::CaseInsensitive) == 0)
            return k;
    // A misspelt name fails the test here, and the 0 returned still indexes the row validly, so
    // the caller does not crash on top of it.
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// Fills just the named columns, each with a text that holds its own name, so a value landing in
// the wrong slot shows up in the comparison.
JobRow jobWith(std::initializer_list<const char*> filled)
{
    JobRow job = EmptyJobRow();
    for (const char* name : filled)
        job[column(name)] = QStringLiteral("value of ") + QString::fromLatin1(name);
    return job;
}

// Fills columns 6 to 24, nineteen in all, with v6 to v24, which leaves one of the twenty slots for
// the device.
JobRow allParams()
{
    JobRow job = EmptyJobRow();
    for (int k = 6; k <= 24; ++k)
        job[k] = QStringLiteral("v%1").arg(k);
    return job;
}

}  // namespace

// Filled columns close up without gaps and the device follows them. The height is 22 for each row
// plus a base of 95 when a press field (columns 6 to 9) is filled and 10 when none is. Two plate
// fields and the device give 3 * 22 + 10 = 76. The line is shown only when both kinds are filled,
// as it divides them.
TEST(ParamPlacement, FilledFieldsTakeTheSlotsInColumnOrderAndTheDeviceTheNext)
{
    struct Case {
        const char* what;
        JobRow job;
        std::vector<int> slotColumns;  // slot 1 on
        int deviceSlot;
        bool line;
        double height;
    };
    const Case cases[] = {
        {"nothing", EmptyJobRow(), {}, 1, false, 32},
        {"press and ink, three plate fields", jobWith({"Press", "Ink", "Material", "Laser", "Finishing"}),
         {6, 7, 10, 14, 24}, 6, true, 4 * 22 + 95},
        {"plate fields only", jobWith({"Thickness", "Washout"}), {11, 20}, 3, false, 3 * 22 + 10},
        {"all four press fields only", jobWith({"Press", "Ink", "Substrate", "Emulsion"}), {6, 7, 8, 9}, 5, false,
         22 + 95},
        {"all nineteen", allParams(),
         {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 20, true, 8 * 22 + 95},
    };
    for (const Case& c : cases) {
        const ParamPlacement placement = PlaceParams(c.job);
        std::vector<int> placed;
        // Slots count from 1 and a column of 0 ends the list. The loop stops at the first 0, so a
        // gap in the placement would shorten the result and fail the comparison.
        for (int s = 1; s <= kParamSlots && placement.slotColumn[static_cast<std::size_t>(s)] != 0; ++s)
            placed.push_back(placement.slotColumn[static_cast<std::size_t>(s)]);
        EXPECT_EQ(placed, c.slotColumns) << c.what;
        EXPECT_EQ(placement.deviceSlot(), c.deviceSlot) << c.what;
        EXPECT_EQ(placement.lineShown(), c.line) << c.what;
        EXPECT_DOUBLE_EQ(placement.panelHeight(), c.height) << c.what;
    }
}

// Sets the job header on a title band of a real report, with in-memory answers for what the
// program's windows would supply. FillJobHeader then reads the scoped databases, and the tests
// look at the captions, the enabled flags and the heights it leaves.
class JobHeader : public ::testing::Test {
protected:
    void SetUp() override
    {
        title = report.addBand(BandType::Title, QStringLiteral("BandTitle"), 20);
        header = std::make_unique<TJobHeader>(&report, title);
        // The operator label belongs to the report's title band and not to the header's own bands,
        // so it must be handed over before the first fill.
        header->rlOUser = title->add<Label>(QStringLiteral("rlOUser"), 0, 0, 100, 18);
        header->rlTempDevice->Caption = QStringLiteral("QM150 #7");
        // Captures the fixture and not the value, so a test can flip orderNoShown after SetUp and
        // the next fill sees it.
        header->Sources.orderNoShown = [this] { return orderNoShown; };
        header->Sources.operatorName = [] { return QStringLiteral("Measuring operator"); };
        header->Sources.missingJobName = [] { return QStringLiteral("Job of the curve window"); };
    }
    // The header was built on the report and its title band, so it is released while both still
    // exist.
    void TearDown() override { header.reset(); }

    // A failed insert fails the test and gives 0, the id for which FillJobHeader hides the whole
    // job band.
    qint64 insertJob(JobRow job)
    {
        const std::optional<qint64> id = JobStore().InsertJob(job);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // Writes a customer row the way the program stores its texts, with company and city passed
    // through EscapeQuotes. The look-up has to find O'Neill Print in that stored form.
    void insertCustomer(const QString& company, const QString& city, const QString& state)
    {
        QSqlQuery query(QavDataDm->dbCust());
        query.prepare(QStringLiteral("insert into customer (Company,Address,Zip,City,Country,State) "
                                     "values (?,?,?,?,?,?)"));
        // The placeholders are bound by position, so this order must follow the column list in the
        // statement.
        for (const QString& value : {EscapeQuotes(company), QStringLiteral("Hafenweg 2"), QStringLiteral("20457"),
                                     EscapeQuotes(city), QStringLiteral("Germany"), state})
            query.addBindValue(value);
        ASSERT_TRUE(query.exec());
    }
    // Lists the enabled slots as "1 Press=value", so one comparison covers number, name and value,
    // and a slot left enabled by mistake appears as an extra entry.
    QStringList shownSlots() const
    {
        QStringList shown;
        for (int s = 1; s <= kParamSlots; ++s)
            if (header->N[s]->Enabled)
                shown << QString::number(s) + QLatin1Char(' ') + header->N[s]->Caption + QLatin1Char('=')
                             + header->V[s]->Caption;
        return shown;
    }

    RecordsDatabaseScope databases;
    RecordingDialogs recorded;
    ScopedDialogs scoped{recorded};
    Report report;
    Band* title;
    std::unique_ptr<TJobHeader> header;
    // Stands for the setting that shows order numbers, and is read afresh at every fill.
    bool orderNoShown = true;
};

TEST_F(JobHeader, JobWithCustomerOfAnApostropheFillsHeaderAndPanel)
{
    insertCustomer(QStringLiteral("O'Neill Print"), QStringLiteral("Hamburg"), QStringLiteral("HH"));
    // A second customer, so a look-up that ignored the name could pick the wrong row.
    insertCustomer(QStringLiteral("Other"), QStringLiteral("Kiel"), QStringLiteral("SH"));
    JobRow job = jobWith({"Press", "Ink", "Material", "Laser", "Finishing"});
    job[kNameColumn] = QStringLiteral("Label's run");
    job[kOrderNoColumn] = QStringLiteral("A-17");
    job[kDateColumn] = QStringLiteral("17.12.2026");
    job[kCustomerColumn] = QStringLiteral("O'Neill Print");
    job[kOperatorColumn] = QStringLiteral("Job operator");
    // The line break must split the comment into two lines of the memo.
    job[kCommentColumn] = QStringLiteral("first line\nsecond line");
    header->FillJobHeader(int(insertJob(job)));

    EXPECT_TRUE(header->BandOrder->Enabled);
    EXPECT_EQ(header->rlOOrder->Caption, "Label's run");
    EXPECT_EQ(header->rlOOrdernr->Caption, "A-17");
    EXPECT_TRUE(header->rlOOrdernr->Enabled);
    EXPECT_EQ(header->rlODate->Caption, "17.12.2026");
    EXPECT_EQ(header->rlOCustomer->Caption, "O'Neill Print");
    EXPECT_EQ(header->rlOUser->Caption, "Job operator");
    EXPECT_EQ(header->rmComment->Lines, (QStringList{"first line", "second line"}));
    EXPECT_EQ(header->rlOAddress->Caption, "Hafenweg 2");
    // Zip and city are two columns of the table but one label of the header.
    EXPECT_EQ(header->rlOCity->Caption, "20457 Hamburg");
    EXPECT_EQ(header->rlOCountry->Caption, "Germany");
    EXPECT_EQ(header->rlOState->Caption, "HH");
    // Columns 6, 7, 10, 14 and 24 move up into slots 1 to 5, and the device takes slot 6.
    EXPECT_EQ(shownSlots(), (QStringList{"1 Press=value of Press", "2 Ink=value of Ink",
                                         "3 Material=value of Material", "4 Laser=value of Laser",
                                         "5 Finishing=value of Finishing", "6 Device=QM150 #7"}));
    EXPECT_TRUE(header->rLine->Enabled);
    // Three plate fields and the device make four rows: 4 * 22 + 95 = 183. The band around the
    // panel is 20 higher, 203.
    EXPECT_DOUBLE_EQ(header->rPanel->Height, 4 * 22 + 95);
    EXPECT_DOUBLE_EQ(header->BandOrderDetails->Height, header->rPanel->Height + 20);
    EXPECT_TRUE(recorded.shown().empty());
}

TEST_F(JobHeader, EmptyJobGetsTheSmallestPanelAndAllNineteenPutTheDeviceInSlotTwenty)
{
    // A job without parameters still shows the device, so the panel keeps one row and never
    // shrinks to nothing.
    JobRow empty = EmptyJobRow();
    empty[kNameColumn] = QStringLiteral("Bare");
    header->FillJobHeader(int(insertJob(empty)));
    EXPECT_EQ(shownSlots(), QStringList{"1 Device=QM150 #7"});
    EXPECT_DOUBLE_EQ(header->rPanel->Height, 10 + 22);
    EXPECT_FALSE(header->rLine->Enabled);
    EXPECT_EQ(header->rlOUser->Caption, "Measuring operator");  // the job has none

    JobRow full = allParams();
    full[kNameColumn] = QStringLiteral("Full");
    // The same header is filled again, so slots, line and height left by the bare job must all be
    // replaced.
    header->FillJobHeader(int(insertJob(full)));
    const QStringList shown = shownSlots();
    ASSERT_EQ(shown.size(), 20);
    EXPECT_EQ(shown.at(0), "1 Press=v6");
    EXPECT_EQ(shown.at(18), "19 Finishing=v24");
    EXPECT_EQ(shown.at(19), "20 Device=QM150 #7");
    EXPECT_DOUBLE_EQ(header->rPanel->Height, 8 * 22 + 95);
}

TEST_F(JobHeader, JobThatIsGoneShowsTheCurveWindowsJobAndNoParameters)
{
    orderNoShown = false;
    // No job was inserted, so the id finds no row. The header then takes the name from the curve
    // window and keeps the band, instead of printing an empty one.
    header->FillJobHeader(4711);
    EXPECT_TRUE(header->BandOrder->Enabled);
    EXPECT_EQ(header->rlOOrder->Caption, "Job of the curve window");
    // Caption and value go together, otherwise "order number" would stand alone on the page.
    EXPECT_FALSE(header->rlOrdernr->Enabled);
    EXPECT_FALSE(header->rlOOrdernr->Enabled);
    EXPECT_EQ(shownSlots(), QStringList{"1 Device=QM150 #7"});
    EXPECT_TRUE(recorded.shown().empty());

    // Id 0 means no job at all and hides the band, unlike an id whose job has gone.
    header->FillJobHeader(0);
    EXPECT_FALSE(header->BandOrder->Enabled);
}

TEST_F(JobHeader, FailedReadsAreReportedAndTheHeaderGoesOn)
{
    JobRow job = EmptyJobRow();
    job[kNameColumn] = QStringLiteral("Kept");
    job[kCustomerColumn] = QStringLiteral("Somebody");
    const int id = int(insertJob(job));
    // Only the customer table goes, so the job itself can still be read and its name has to
    // appear.
    QSqlQuery(QavDataDm->dbCust()).exec(QStringLiteral("drop table customer"));
    header->FillJobHeader(id);
    EXPECT_EQ(header->rlOOrder->Caption, "Kept");
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Load Customer 47:3"});
    ASSERT_FALSE(Errlog->Lines.isEmpty());
    EXPECT_TRUE(Errlog->Lines.last().endsWith("47 Load Customer 3  - no such table: customer")) << Errlog->Lines.last().toStdString();

    // Cleared so that the list below holds only what the second fill reports.
    recorded.clear();
    QSqlQuery(QavDataDm->db()).exec(QStringLiteral("drop table orders"));
    // The customer table is still missing, yet one message appears: without a job there is no
    // customer to look up.
    header->FillJobHeader(id);
    EXPECT_EQ(header->rlOOrder->Caption, "Job of the curve window");
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Order detail 47:2"});
    EXPECT_TRUE(Errlog->Lines.last().endsWith("47 Order detail 2  - no such table: orders")) << Errlog->Lines.last().toStdString();
}

TEST_F(JobHeader, ParameterNamesFollowTheLanguagePassAndAreStoredForBothReports)
{
    // Sets the caption as a property by name, which changes the slot labels without going through
    // FillJobHeader.
    header->N[1]->setProperty("caption", QStringLiteral("Druckmaschine"));
    header->N[20]->setProperty("caption", QStringLiteral("Gerät"));
    // Copies the slot captions into the global table, which the fill reads afterwards. The order
    // matters: captions changed later would not be in it.
    header->StoreParamCaptions();
    EXPECT_EQ(gsParamCaptions[1], "Druckmaschine");
    EXPECT_EQ(gsParamCaptions[20], "Gerät");
    header->FillJobHeader(int(insertJob(jobWith({"Press"}))));
    // The device stands in slot 2 but keeps the name stored for slot 20, because its caption
    // belongs to the device and not to the position.
    EXPECT_EQ(shownSlots(), (QStringList{"1 Druckmaschine=value of Press", "2 Gerät=QM150 #7"}));
    // The table is global and outlives this test, so the English names go back for the tests that
    // compare them.
    gsParamCaptions[1] = QStringLiteral("Press");
    gsParamCaptions[20] = QStringLiteral("Device");
}
