#include "app/modalform.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
// A form as the program's dialogs are: an edit, a further button, OK (the
// default) and Cancel.
class ChoiceForm : public TModalForm {
public:
    ChoiceForm()
    {
        setWindowTitle(QStringLiteral("Please insert ..."));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        AddOkCancelRow(layout, ok, cancel)->insertWidget(0, other = new QPushButton(QStringLiteral("Edit"), this));
        connect(ok, &QPushButton::clicked, this, [this] { Done(mrOk); });
        connect(other, &QPushButton::clicked, this, [this] { ++otherPresses; });
    }
    int ScriptedResult() override { return scripted; }

    QLineEdit* edit = nullptr;
    QPushButton* other = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    int otherPresses = 0;
    int scripted = mrCancel;
};

// Runs the form, sending one key to one of its controls once it shows; the
// form is closed afterwards if the key did not end it.
int runWithKey(ChoiceForm& form, QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTimer::singleShot(0, &form, [&form, target, key, modifiers] {
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
        if (form.isVisible())
            form.Done(0);
    });
    return form.RunModal();
}

class ModalForm : public ::testing::Test {
protected:
    void SetUp() override { qunsetenv("CORVALAFLEXO_NONINTERACTIVE"); }
    void TearDown() override { qputenv("CORVALAFLEXO_NONINTERACTIVE", "1"); }
};
}  // namespace

TEST_F(ModalForm, ReturnPressesTheFocusedButtonElseTheDefaultOneAndEscapeCancels)
{
    ChoiceForm form;
    EXPECT_EQ(runWithKey(form, form.edit, Qt::Key_Return), TModalForm::mrOk);
    EXPECT_EQ(runWithKey(form, form.edit, Qt::Key_Enter, Qt::KeypadModifier), TModalForm::mrOk);
    EXPECT_EQ(runWithKey(form, form.edit, Qt::Key_Escape), TModalForm::mrCancel);
    EXPECT_EQ(runWithKey(form, form.cancel, Qt::Key_Return), TModalForm::mrCancel);
    // A further button takes Return itself and the form stays.
    EXPECT_EQ(runWithKey(form, form.other, Qt::Key_Return), TModalForm::mrCancel);
    EXPECT_EQ(form.otherPresses, 1);
    // A greyed default button is not pressed.
    form.ok->setEnabled(false);
    EXPECT_EQ(runWithKey(form, form.edit, Qt::Key_Return), TModalForm::mrCancel);
}

TEST_F(ModalForm, AScriptGetsTheCaptionOnStderrAndTheFormsScriptedAnswerWithoutAWindow)
{
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(captured.handle(), STDERR_FILENO);
    ChoiceForm form;
    const int cancelled = form.RunModal();
    form.scripted = TModalForm::mrOk;
    const int taken = form.RunModal();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_EQ(cancelled, TModalForm::mrCancel);
    EXPECT_EQ(taken, TModalForm::mrOk);
    EXPECT_FALSE(form.isVisible());
    captured.seek(0);
    EXPECT_EQ(captured.readAll(), QByteArray("[form] Please insert ...\n[form] Please insert ...\n"));
}
