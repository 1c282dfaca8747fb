#pragma once
// What the curve tests share: the main database and the error log in the
// test's program folder, recorded dialogs (a script's answers), and a
// settings dialog whose control-wedge boxes, curve colours and marks box the
// test sets.

#include "app/frmconfirm.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/programwindows.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "app/recordsgone.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "curves/frmcurve.h"
#include "curves/frmcurveinsert.h"
#include "curves/frmcurveselect.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QSqlQuery>
#include <QVariant>

// The entries of a list box.
inline QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Target.ini in the program folder: the patches' references, each with
// tolerances of 2.
inline void writeTargetIni(const QStringList& refs)
{
    QFile file(QDir(corvala::paths::programDir()).filePath("Target.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QString text;
    for (const char* section : {"TARGET", "TOLP", "TOLN"}) {
        text += QStringLiteral("[%1]\n").arg(section);
        for (int i = 0; i < refs.size(); ++i)
            text += QStringLiteral("P%1=%2\n").arg(i + 1).arg(QString(section) == "TARGET" ? refs[i] : "2");
    }
    file.write(text.toUtf8());
}

class TickedSettings : public SettingsDialog {
public:
    QWidget* form() override { return nullptr; }
    void SetShareCustDB(bool, std::optional<bool>) override {}
    QString DeviceSerial() const override { return {}; }
    bool CheckZeroTicked() const override { return zero; }
    bool CheckHundredTicked() const override { return hundred; }
    QList<QColor> CurveColors() const override { return colours.isEmpty() ? DefaultCurveColors() : colours; }
    bool CheckIndicationTicked() const override { return indication; }
    bool zero = false;
    bool hundred = false;
    QList<QColor> colours;
    bool indication = true;
};

class CurvesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(corvala::paths::dataDir());
        QDir().mkpath(corvala::paths::logDir());
        QavDataDm = new TQavDataDm;
        Errlog = new TLog("ERRLOG");
        Windows().FrmOptions = &settings;
    }
    void TearDown() override
    {
        Windows().FrmOptions = nullptr;
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }

    static QSqlQuery run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(QavDataDm->db());
        EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : values)
            query.addBindValue(v);
        EXPECT_TRUE(query.exec()) << sql.toStdString();
        return query;
    }
    static int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = run(sql, values);
        return query.next() ? query.value(0).toInt() : -1;
    }
    // The jobs window's delete: the job with its series, steps and results,
    // told to the windows as the job store tells it.
    static bool deleteJob(int id)
    {
        for (const char* sql : {"delete from curved where orderid=?", "delete from curvem where orderid=?",
                                "delete from data where JobId=?", "delete from measure where orderid=?",
                                "delete from orders where Id=?"})
            run(sql, {id});
        TellRecordsDeleted({DeletedRecords::What::Job, id, 0, 0});
        return true;
    }
    static void addJob(int id, const QString& name)
    {
        run("insert into orders (Id, name) values (?, ?)", {id, EscapeQuotes(name)});
    }
    static void addCurve(int id, const QString& name, int job, const QList<int>& positions)
    {
        run("insert into curve (id, name, orderid) values (?, ?, ?)", {id, EscapeQuotes(name), job});
        int nr = 0;
        for (int pos : positions)
            run("insert into curved values (?, ?, ?, ?, 2, 2, ?)", {id, ++nr, pos, pos, job});
    }

    TickedSettings settings;
    corvala::RecordingDialogs recorded;
    corvala::ScopedDialogs scoped{recorded};
};

// The curve editor with the dialogs it uses, the given message texts
// loaded as "text <n>".
class CurveEditorWindowsTest : public CurvesTest {
protected:
    void SetUpWindows(std::initializer_list<int> texts)
    {
        for (int n : texts)
            gsLangText.set(n, QStringLiteral("text %1").arg(n));
        gCurrentJobId = 0;
        gBusy = false;
        gEditorModified = false;
        gEditorLoadedRow = 0;
        editor.resize(900, 600);
    }
    void TearDown() override
    {
        gsLangText.clear();
        CurvesTest::TearDown();
    }
    // Opens the editor for the job chosen in the curve-select dialog.
    void open(const QString& job = {})
    {
        select.FillJobs(job);
        editor.OpenForSelectedJob();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
    }

    TFrmConfirm confirm;
    TFrmCurveInsert insert;
    TFrmCurveSelect select;
    TFrmCurve editor;
};
