/*
 * Checks what TForm gives to the program's windows: F1 opens the help at the form's HelpContext,
 * an activated MDI child writes its ActiveView into gActiveView, and tags can be set on widgets of
 * other classes. The help and gActiveView are global, so the first test closes the help window it
 * opened.
 */
#include "app/formbase.h"
#include "app/globals.h"
#include "platform/programpaths.h"
#include "platform/widgets/helpwindow.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

TEST(FormBase, F1OpensTheHelpAtTheFormsContextFromAnyControl)
{
    const QString file = corvala::test::writeFile(corvala::paths::helpDir() + "/Corvala Vovur English.html",
                                                  "<html><body><a name=\"1230\"></a>Settings</body></html>");
    TForm form;
    form.HelpContext = 1230;
    auto* edit = new QLineEdit(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The key goes to the edit field, not to the form, so the form has to receive F1 from its
    // children.
    QTest::keyClick(edit, Qt::Key_F1);  // no help file yet: nothing
    EXPECT_FALSE(corvala::help().window());

    corvala::help().setHelpFile(file);
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_TRUE(corvala::help().window());
    EXPECT_EQ(corvala::help().window()->context(), 1230);
    corvala::help().closeAll();
}

TEST(FormBase, AnActivatedMdiChildWritesItsKindIntoActiveView)
{
    QMdiArea area;
    area.resize(800, 600);
    auto* table = new TForm;
    table->ActiveView = 3;
    auto* settings = new TForm;
    settings->ActiveView = 7;
    auto* untagged = new TForm;  // writes nothing
    TMdiChildFrame* tableFrame = AddMdiChild(&area, table);
    TMdiChildFrame* settingsFrame = AddMdiChild(&area, settings);
    TMdiChildFrame* otherFrame = AddMdiChild(&area, untagged);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    area.setActiveSubWindow(tableFrame);
    EXPECT_EQ(gActiveView, 3);
    area.setActiveSubWindow(settingsFrame);
    EXPECT_EQ(gActiveView, 7);
    area.setActiveSubWindow(otherFrame);
    // The untagged form leaves the value of the child active before it, so 7 remains.
    EXPECT_EQ(gActiveView, 7);
}

TEST(FormBase, TagsLiveOnAnyComponent)
{
    TForm form;
    auto* edit = new QLineEdit(&form);
    SetTag(&form, 6000);
    SetTag(edit, 12008);
    EXPECT_EQ(form.Tag, 6000);
    EXPECT_EQ(GetTag(edit), 12008);
    // A widget that was never tagged answers 0.
    EXPECT_EQ(GetTag(new QLineEdit(&form)), 0);
}
