#include "platform/widgets/qtdialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace corvala;

namespace {
// What the shown box looked like, seen from inside its own event loop.
struct BoxSeen {
    QWidget* parent = nullptr;
    bool keptOnTop = false;
    bool active = false;
};

BoxSeen showBoxAndAnswer(QtDialogs& service)
{
    BoxSeen seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Whether it became active is what the test reads next.
        (void)QTest::qWaitForWindowActive(box);
        seen.parent = box->parentWidget();
        seen.keptOnTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        seen.active = QApplication::activeWindow() == box;
        QTest::keyClick(box, Qt::Key_Return);  // what the user types blind
    });
    service.message(DialogIcon::Error, "Corvala Vovur", "ERROR: Language Data 2:1", ButtonsOk, DialogButton::Ok);
    return seen;
}
}  // namespace

TEST(QtDialogs, ABoxRaisedWhileTheSplashShowsOpensAboveItAndTakesTheKeyboard)
{
    QtDialogs service;
    QWidget frame;  // shown behind the splash, perhaps even the active window
    frame.show();
    frame.activateWindow();
    QDialog splash(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.resize(400, 300);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));

    const BoxSeen whileSplash = showBoxAndAnswer(service);
    EXPECT_EQ(whileSplash.parent, &splash);
    EXPECT_TRUE(whileSplash.keptOnTop);
    EXPECT_TRUE(whileSplash.active);

    // With the splash gone, a box belongs to the active window as before.
    splash.close();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const BoxSeen afterwards = showBoxAndAnswer(service);
    EXPECT_EQ(afterwards.parent, &frame);
    EXPECT_FALSE(afterwards.keptOnTop);
    EXPECT_TRUE(afterwards.active);
}

TEST(QtDialogs, WithNoWindowAtAllABoxStillShowsAndAnswers)
{
    QtDialogs service;
    EXPECT_EQ(DialogParent(), nullptr);
    const BoxSeen seen = showBoxAndAnswer(service);
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_TRUE(seen.active);
}

// Qt sizes the side bar to its first entry; a longer one (here the home
// folder, as a translation of "Computer" is elsewhere) shows whole too.
TEST(QtDialogs, TheFileDialogsSideBarShowsEveryEntryWhole)
{
    QtDialogs service;
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("Arbeitsplatz des Druckvorstufen-Teams"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    QStringList cut;
    int entries = 0;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        (void)QTest::qWaitForWindowExposed(chooser);
        QTest::qWait(100);
        auto* sidebar = chooser->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(sidebar, nullptr);
        for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
            const QModelIndex entry = sidebar->model()->index(row, 0);
            ++entries;
            if (sidebar->sizeHintForIndex(entry).width() > sidebar->viewport()->width())
                cut << entry.data().toString();
        }
        chooser->reject();
    });
    service.openFileName(QStringLiteral("Open"), home, QStringLiteral("Pictures (*.png)"));
    qputenv("HOME", previousHome);
    EXPECT_GE(entries, 2);
    EXPECT_EQ(cut.join(QStringLiteral(", ")).toStdString(), "");
}

// Last in the file: the rule stays for the rest of the process.
TEST(QtDialogs, OnceModalWindowsAreCancelledEachAnswersAsItsEscapeKeyWithoutWaiting)
{
    QtDialogs service;
    QDialog open;
    QTimer::singleShot(0, [] { cancelModalWindowsFromNowOn(); });
    QTimer::singleShot(5000, &open, &QDialog::accept);  // a failure ends too
    EXPECT_EQ(open.exec(), QDialog::Rejected);

    // Every one shown later ends at once.
    EXPECT_EQ(service.message(DialogIcon::Question, "Corvala Vovur", "Keep?", ButtonsYesNo, DialogButton::Yes),
              DialogButton::No);
    EXPECT_EQ(service.message(DialogIcon::Error, "Corvala Vovur", "ERROR", ButtonsOk, DialogButton::Ok),
              DialogButton::Ok);
    EXPECT_EQ(service.message(DialogIcon::Question, "Corvala Vovur", "Save?", ButtonsYesNoCancel, DialogButton::Yes),
              DialogButton::Cancel);
    QWidget form;
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }, 2000));
}
