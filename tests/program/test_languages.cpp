// Every language of the real program after a start-up, over a language
// database made from the sources without English standing in for a missing
// text: each loads completely (Russian, Chinese and Japanese on their code
// pages), each tagged control finds its texts, each help context the program
// opens has its topic, and no button, check box, tab, label, grid header or
// list item cuts its text.

#include "app/containerform.h"
#include "app/formbase.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/programwindows.h"
#include "app/startup.h"
#include "lang/langdb.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/v4l2device.h"
#include "platform/virtualcamera.h"
#include "tests/support/languages.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

using namespace corvala;
using namespace corvala::test;

namespace {

class ProgramLanguages : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramEndRequest();
        gsLangText.clear();
        gCharset = 0;
        gLanguage = 1;
        QDir().mkpath(homeDir() + "/data");
        QDir().mkpath(paths::logDir());
        QDir().mkpath(paths::languageDir());
        // A calibrated device: without one the start-up asks and the program ends.
        writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=300\nMethod=1\n");
        rows = rowsOfPresentLanguages();
        QString error;
        ASSERT_TRUE(lang::writeLanguageDatabase(paths::languageDir() + "/l1.db", rows, &error)) << error.toStdString();
        const QString camera = scratchDir("camera");
        QImage picture(320, 240, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        picture.save(camera + "/screen.png");
        cameraSystem = std::make_unique<v4l2::VirtualCameraSystem>(camera, QStringLiteral("Test Camera"));
        cameraScope = std::make_unique<v4l2::ScopedDeviceSystem>(*cameraSystem);
        StartupLog log;
        log.create();
        ASSERT_TRUE(RunWindowStartup(log, ProgramStartupServices()));
        dialogs.clear();
    }
    void TearDown() override
    {
        FreeProgramWindows();
        qunsetenv("CORVALAFLEXO_CODEPAGE");
    }

    // A load as the language menu starts it, on the language's code page.
    void load(const ShippedLanguage& language)
    {
        qputenv("CORVALAFLEXO_CODEPAGE", QByteArray::number(language.codePage ? language.codePage : 1252));
        FrmContainer->LoadLanguage(language.code, 0);
    }

    bool hasRow(int language, const QString& table, int id, int type) const
    {
        for (const lang::LangRow& row : rows)
            if (row.language == language && row.table == table && row.id == id
                && (table == QLatin1String("L2") || row.type == type))
                return true;
        return false;
    }

    QList<lang::LangRow> rows;
    RecordingDialogs dialogs;
    ScopedDialogs dialogScope{dialogs};
    std::unique_ptr<v4l2::VirtualCameraSystem> cameraSystem;
    std::unique_ptr<v4l2::ScopedDeviceSystem> cameraScope;
};

QString pathOf(QObject* form, QObject* component)
{
    return form->objectName() + QLatin1Char('/') + component->objectName();
}

// The text as drawn: the accelerator marks are not.
QString shownText(QString text)
{
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return text.replace(mark, QStringLiteral("\\1"));
}

// Lays the hidden windows out as they would be shown.
// Lays a window out as showing it would, without showing it: a window with a
// layout grows to its minimum size, every widget gets the resize event that
// showing sends (tab widgets place their pages on it), and every page of a
// stack gets the room of the page shown, so that hidden pages are measured too.
void layOut(QWidget* widget)
{
    widget->ensurePolished();
    QList<QWidget*> widgets{widget};
    widgets << widget->findChildren<QWidget*>();  // parents before their children
    for (QWidget* child : widgets)
        child->ensurePolished();
    if (widget->layout())
        widget->resize(widget->size().expandedTo(widget->minimumSizeHint()));
    for (QWidget* child : widgets) {
        QResizeEvent resized(child->size(), child->size());
        QCoreApplication::sendEvent(child, &resized);
        if (child->layout())
            child->layout()->activate();
        // A hidden tab widget leaves its pages' room to its showing.
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            const int bar = tabs->tabBar()->sizeHint().height();
            if (auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
                stack->setGeometry(0, bar, tabs->width(), std::max(0, tabs->height() - bar));
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(child))
            for (int page = 0; page < stack->count(); ++page)
                stack->widget(page)->setGeometry(stack->widget(page)->geometry().topLeft().isNull()
                                                     ? stack->rect()
                                                     : stack->widget(page)->geometry());
    }
}

// The room a button needs beyond its text and icon: the frame the style draws.
int buttonFrame(const QWidget* button)
{
    return 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// A text label and a value label beside it: plain labels (no frame, no
// picture), the value one possibly empty until its first result.
bool isPlainLabel(const QLabel* label)
{
    return label->frameShape() == QFrame::NoFrame && label->pixmap().isNull() && !label->isHidden();
}

// A plain label of the same panel drawn over a captioned one's text.
const QLabel* labelCovering(const QLabel* label)
{
    if (label->text().isEmpty() || !isPlainLabel(label) || !label->parentWidget() || label->parentWidget()->layout())
        return nullptr;
    const QRect text(label->pos(), QSize(label->sizeHint().width(), label->height()));
    for (const QLabel* sibling : label->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (sibling != label && isPlainLabel(sibling) && sibling->geometry().intersects(text))
            return sibling;
    return nullptr;
}

// Grid headers (a grid's row 0) wider than their columns.
QStringList cutHeaders(QObject* form, QTableWidget* table)
{
    QStringList cut;
    const QHeaderView* header = table->horizontalHeader();
    if (header->isHidden())
        return cut;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        if (!item || item->text().trimmed().isEmpty() || table->isColumnHidden(column))
            continue;
        if (header->sectionSizeHint(column) > table->columnWidth(column))
            cut << pathOf(form, table->parent()) + " header: " + item->text();
    }
    return cut;
}

// List items wider than the list's inside (with room for its scroll bar).
QStringList cutItems(QObject* form, QListWidget* list)
{
    QStringList cut;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int room = list->width() - 2 * list->frameWidth()
                     - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        if (list->fontMetrics().horizontalAdvance(text) + 2 * margin > room)
            cut << pathOf(form, list) + " item: " + text;
    }
    return cut;
}

// Combo box items the closed box cannot show whole.
QStringList cutItems(QObject* form, QComboBox* combo)
{
    QStringList cut;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    for (int index = 0; index < combo->count(); ++index) {
        const QString text = combo->itemText(index);
        const int icon = combo->itemIcon(index).isNull() ? 0 : combo->iconSize().width() + 4;
        const QSize contents(combo->fontMetrics().horizontalAdvance(text) + icon, combo->fontMetrics().height());
        if (combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width() > combo->width())
            cut << pathOf(form, combo) + " item: " + text;
    }
    return cut;
}

// The controls whose text the window cuts, as "form/control: text".
QStringList cutTexts(QObject* form)
{
    const QList<QObject*> forms = TranslatedForms();
    // The frame holds its MDI children: their controls are checked as theirs.
    const auto ofAnotherForm = [&](QObject* component) {
        for (QObject* owner = component->parent(); owner && owner != form; owner = owner->parent())
            if (forms.contains(owner))
                return true;
        return false;
    };
    QStringList cut;
    for (QObject* component : form->findChildren<QObject*>()) {
        if (ofAnotherForm(component))
            continue;
        // A control its window keeps hidden (shown only in some installations) is not drawn.
        if (auto* widget = qobject_cast<QWidget*>(component); widget && widget->isHidden())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(component); box || qobject_cast<QRadioButton*>(component)) {
            auto* button = static_cast<QAbstractButton*>(component);
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                cut << pathOf(form, component) + ": " + button->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
            auto* tool = qobject_cast<QToolButton*>(component);
            if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            if (button->fontMetrics().horizontalAdvance(shownText(button->text())) + icon + buttonFrame(button)
                > button->width())
                cut << pathOf(form, component) + ": " + button->text();
        } else if (auto* kx = qobject_cast<TkxButton*>(component)) {
            if (QFontMetrics(kx->CaptionFont()).horizontalAdvance(shownText(kx->Caption())) > kx->width())
                cut << pathOf(form, component) + ": " + kx->Caption();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
            const int needed = tabs->tabBar()->sizeHint().width();
            if (needed > tabs->width())
                cut << pathOf(form, component) + ": tabs need " + QString::number(needed);
        } else if (auto* label = qobject_cast<QLabel*>(component)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->sizeHint().width() > label->width())
                cut << pathOf(form, component) + ": " + label->text();
            else if (const QLabel* over = labelCovering(label))
                cut << pathOf(form, component) + ": " + label->text() + " under " + over->objectName();
        } else if (auto* table = qobject_cast<QTableWidget*>(component)) {
            cut << cutHeaders(form, table);
        } else if (auto* list = qobject_cast<QListWidget*>(component)) {
            cut << cutItems(form, list);
        } else if (auto* combo = qobject_cast<QComboBox*>(component)) {
            cut << cutItems(form, combo);
        }
    }
    return cut;
}

// The settings dialog fills its two column lists from its hidden list of all
// column names as it opens: every name is shown in both here.
void showAllColumnNames(QObject* form)
{
    const auto* names = form->findChild<QListWidget*>(QStringLiteral("lbColumns"));
    if (!names)
        return;
    for (const char* shown : {"lbVisible", "lbHidden"}) {
        auto* list = form->findChild<QListWidget*>(QString::fromLatin1(shown));
        list->clear();
        for (int row = 0; row < names->count(); ++row)
            list->addItem(names->item(row)->text());
    }
}

QSet<int> anchorsOf(const ShippedLanguage& language)
{
    static const QRegularExpression anchor(QStringLiteral(R"re(<a name="(\d+)">)re"));
    QSet<int> anchors;
    const QString html = QString::fromUtf8(readFile(helpFileOf(language)));
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1).toInt());
    return anchors;
}

}  // namespace

TEST_F(ProgramLanguages, EachLanguageLoadsCompletelyOnItsCodePage)
{
    for (const ShippedLanguage& language : presentLanguages()) {
        SCOPED_TRACE(language.helpName);
        gsLangText.clear();
        load(language);
        EXPECT_EQ(dialogs.texts().join(QLatin1Char('\n')).toStdString(), "");
        dialogs.clear();
        EXPECT_EQ(int(gLanguage), language.code);
        EXPECT_FALSE(programEndRequested());
        for (const lang::LangRow& row : rows) {
            if (row.language == language.code && row.table == QLatin1String("L2")) {
                EXPECT_EQ(gsLangText[row.id].toStdString(), WithLineBreaks(row.text).toStdString()) << row.id;
            }
        }
    }
}

TEST_F(ProgramLanguages, EveryTaggedControlOfEveryWindowHasItsTextsInEveryLanguage)
{
    const QList<ShippedLanguage> languages = presentLanguages();
    QStringList missing;
    QSet<QObject*> seen;  // the frame's pass reaches its MDI children's controls too
    for (QObject* form : TranslatedForms()) {
        for (QObject* component : TranslatedComponents(form)) {
            const int tag = GetTag(component);
            if (tag == 0 || seen.contains(component))
                continue;
            seen.insert(component);
            for (const ShippedLanguage& language : languages) {
                bool found = false;
                for (int type : {1, 2})
                    found = found || (TakesTextType(component, type) && hasRow(language.code, "L1", tag, type));
                const bool translatedKind = TakesTextType(component, 1) || TakesTextType(component, 2);
                if (translatedKind && !found)
                    missing << QStringLiteral("%1 tag %2 in %3").arg(pathOf(form, component)).arg(tag).arg(
                        language.helpName);
            }
        }
    }
    EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(ProgramLanguages, EveryHelpContextTheProgramOpensHasItsTopicInEveryHelpFile)
{
    QSet<int> contexts;
    for (QObject* form : TranslatedForms()) {
        QList<QObject*> objects = form->findChildren<QObject*>();
        objects << form;
        for (QObject* object : objects)
            if (const int context = object->property("HelpContext").toInt())
                contexts.insert(context);
    }
    for (int view = 0; view <= 9; ++view)
        contexts.insert(HelpContextForView(view));
    ASSERT_GT(contexts.size(), 8);
    for (const ShippedLanguage& language : kShippedLanguages) {
        if (!QFileInfo(helpFileOf(language)).isFile())
            continue;  // reported by the presence check of the translations
        const QSet<int> anchors = anchorsOf(language);
        for (int context : contexts)
            EXPECT_TRUE(anchors.contains(context)) << language.helpName << " " << context;
    }
}

TEST_F(ProgramLanguages, NoButtonCheckBoxTabLabelGridHeaderOrListItemCutsItsTextInAnyLanguage)
{
    for (const ShippedLanguage& language : presentLanguages()) {
        load(language);
        QStringList cut;
        for (QObject* form : TranslatedForms()) {
            showAllColumnNames(form);
            if (auto* widget = qobject_cast<QWidget*>(form))
                layOut(widget);
            cut << cutTexts(form);
        }
        EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "") << language.helpName;
    }
}
