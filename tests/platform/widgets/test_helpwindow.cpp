/*
 * Drives the help service with small HTML files written into the help directory: the file is
 * chosen by language, a numbered context is opened as an anchor, and the window's scroll position
 * shows where the reader lands. The service is reached through help() and keeps its file and
 * window between calls, so the fixture resets both after each test. A file has to be set, directly
 * or by choosing a language, before a context can open.
 */
#include "platform/programpaths.h"
#include "platform/widgets/helpwindow.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

using namespace corvala;

namespace {
// A help file whose topic 1230 lies far below the top.
QString writeHelp(const QString& language)
{
    // The title and the file name carry the same words, the ones the window title is later
    // compared with.
    QByteArray html = "<html><head><title>Corvala Vovur " + language.toUtf8() + "</title></head><body>"
                      "<h1><a name=\"1010\"></a>Measuring window</h1>";
    // The 200 paragraphs push topic 1230 well over 1000 pixels down, so a scroll value tells the
    // two topics apart.
    for (int i = 0; i < 200; ++i)
        html += "<p>Text</p>";
    html += "<h1><a name=\"1230\"></a>Settings</h1><p>Settings text</p></body></html>";
    return test::writeFile(paths::helpDir() + "/Corvala Vovur " + language + ".html", html);
}

class HelpTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Closes the window before the file is cleared. A file left set would let showContext
        // succeed in the test that expects nothing to open without one.
        help().closeAll();
        help().setHelpFile({});
    }
};
}  // namespace

TEST_F(HelpTest, TheLanguagesFileIsFoundOrTheEnglishOne)
{
    writeHelp("English");
    // The odd letter case is deliberate: "German" must still find this file, and the path returned
    // keeps the case used on disk. Italian has no file and falls back to English.
    test::writeFile(paths::helpDir() + "/corvala vovur GERMAN.html", "<html></html>");
    EXPECT_EQ(HelpService::fileForLanguage("German"), paths::helpDir() + "/corvala vovur GERMAN.html");
    EXPECT_EQ(HelpService::fileForLanguage("Italian"), paths::helpDir() + "/Corvala Vovur English.html");
}

TEST_F(HelpTest, AContextOpensTheHelpWindowAtItsAnchor)
{
    help().setHelpFile(writeHelp("English"));
    ASSERT_TRUE(help().showContext(1230));
    HelpWindow* window = help().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Corvala Vovur English");
    EXPECT_GT(window->browser()->verticalScrollBar()->value(), 1000);

    ASSERT_TRUE(help().showContext(1010));
    EXPECT_EQ(help().window(), window);  // the same window is reused
    EXPECT_EQ(window->context(), 1010);
    EXPECT_LT(window->browser()->verticalScrollBar()->value(), 20);  // back at the top
}

TEST_F(HelpTest, TheLastTopicOfAFileOpensAtTheTopOfTheWindow)
{
    help().setHelpFile(writeHelp("English"));  // topic 1230 is the last, and short
    ASSERT_TRUE(help().showContext(1230));
    QTextBrowser* view = help().window()->browser();
    // find returns the first hit, which is the heading and not the "Settings text" paragraph after
    // it.
    const QTextBlock heading = view->document()->find(QStringLiteral("Settings")).block();
    ASSERT_TRUE(heading.isValid());
    const qreal top = view->document()->documentLayout()->blockBoundingRect(heading).top();
    EXPECT_NEAR(view->verticalScrollBar()->value(), top, 4);
}

TEST_F(HelpTest, NoHelpFileOrAMissingOneOpensNothing)
{
    EXPECT_FALSE(help().showContext(1010));
    help().setHelpFile(paths::helpDir() + "/Corvala Vovur English.html");
    EXPECT_FALSE(help().showContext(1010));
    EXPECT_FALSE(help().window());
}

TEST_F(HelpTest, ALanguageChangeClosesAllHelpFirst)
{
    writeHelp("English");
    help().selectLanguage("German");  // no German file: English
    EXPECT_EQ(help().helpFile(), paths::helpDir() + "/Corvala Vovur English.html");
    ASSERT_TRUE(help().showContext(1010));
    // A QPointer turns null when its window is destroyed. The service lets go of the window at
    // once, but the deletion may need a turn of the event loop, so the last check waits for it.
    QPointer<HelpWindow> open = help().window();
    const QString german = writeHelp("German");
    help().selectLanguage("German");
    EXPECT_EQ(help().helpFile(), german);
    EXPECT_FALSE(help().window());
    QTRY_VERIFY(!open);  // closed and gone
}

TEST_F(HelpTest, TheShippedEnglishHelpHasATopicForEveryContextOfTheProgram)
{
    const QByteArray html = test::readFile(test::builtProgramDir() + "/Help/Corvala Vovur English.html");
    // The search includes both quotes, so a longer number that merely begins with the same digits
    // does not count as the topic.
    for (int context : {1000, 1010, 1040, 1050, 1060, 1070, 1080, 1090, 1120, 1130, 1160, 1170, 1190, 1210,
                        1230, 1240})
        EXPECT_TRUE(html.contains("name=\"" + QByteArray::number(context) + "\"")) << context;
}
