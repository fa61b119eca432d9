/*
 * Checks what a screen reader gets through Qt's accessibility interfaces from the song tree view,
 * track bars, labels and tool buttons. An update handler writes the events into one shared list,
 * cleared before each test, and the tests either count entries there or query a widget's interface
 * directly. The suite first waits for the accessibility bridge and then installs the handler.
 * Announcements of the tree and presses of buttons come from the event loop, so a test has to
 * process events before it counts them.
 */
#include "accessibility.h"
#include "command_keys.h"
#include "shown_value_accessible.h"
#include "song_tree.h"
#include "song_tree_view.h"
#include "track_bar.h"
#include "track_bar_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace vereskon {
namespace {

    // What the accessibility bridge was told, as (event, the object's name) pairs.
    std::vector<std::pair<QAccessible::Event, QString>> heard;

    void listen(QAccessibleEvent* event)
    {
        // The name is read at once, since the object, a row for instance, may be gone by the time
        // a test looks. An event without an interface is kept with an empty name.
        QAccessibleInterface* iface = event->accessibleInterface();
        heard.emplace_back(event->type(), iface ? iface->text(QAccessible::Name) : QString());
    }

    // Every event for the bridge is recorded.
    class AccessibilityTest : public ::testing::Test {
    protected:
        // googletest runs this once per suite, so again for the fixture derived from this one; the
        // handler is put in and taken out each time.
        static void SetUpTestSuite()
        {
            installAccessibleInterfaces();
            // The bridge comes up once it has found the accessibility bus.
            QDeadlineTimer deadline(10000);
            // Waits ten seconds at most. Events are processed inside the loop because a plain
            // sleep would keep the bridge's own start from going on.
            while (!QAccessible::isActive() && !deadline.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bridge";
            QAccessible::installUpdateHandler(listen);
        }
        // Without this, events from tests that run later would still reach listen.
        static void TearDownTestSuite() { QAccessible::installUpdateHandler(nullptr); }
        void SetUp() override { heard.clear(); }

        // Both parts must match exactly. An empty QString finds events of objects without a name,
        // such as the tree view itself here.
        static int count(QAccessible::Event type, const QString& name)
        {
            return static_cast<int>(std::count(heard.begin(), heard.end(), std::pair(type, name)));
        }
    };

    // Topic A with songs a1 and a2, topic B with b1; all closed, so the rows are A, B.
    class SongTreeAccessibleTest : public AccessibilityTest {
    protected:
        void SetUp() override
        {
            AccessibilityTest::SetUp();
            // Closed topics count their songs too, so the items are A 1, a1 2, a2 3, B 4 and b1 5,
            // while B is row 1 counted from 0.
            const int a = tree.addTopLevel("A", makeName("a.bmp"));
            tree.addChild(a, "a1", makeName("a1.wav"));
            tree.addChild(a, "a2", makeName("a2.wav"));
            const int b = tree.addTopLevel("B", makeName("b.bmp"));
            tree.addChild(b, "b1", makeName("b1.wav"));
            view.resize(200, 120);
            view.setTree(&tree);
            view.show();
            iface = QAccessible::queryAccessibleInterface(&view);
            // Drops what building and showing the tree announced, so a test counts its own events
            // alone.
            settle();
        }

        // The announcements go out from the event loop, once per burst of changes.
        void settle()
        {
            // Process first, then clear: the other way round, waiting announcements would arrive
            // later and be counted in the test.
            QApplication::processEvents();
            heard.clear();
        }

        std::vector<QString> rowNames() const
        {
            std::vector<QString> names;
            // The rows are asked for anew on every call, so the result follows topics opened or
            // closed in between.
            for (int i = 0; i < iface->childCount(); ++i)
                names.push_back(iface->child(i)->text(QAccessible::Name));
            return names;
        }

        // Declared before the view, so it is destroyed after it and the view does not outlive its
        // tree.
        SongTree tree;
        SongTreeView view;
        // Qt's accessibility cache owns the interface; the test must not delete it.
        QAccessibleInterface* iface = nullptr;
    };

    TEST_F(SongTreeAccessibleTest, readsAsATreeOfItsVisibleRows)
    {
        ASSERT_EQ(iface->role(), QAccessible::Tree);
        EXPECT_EQ(rowNames(), (std::vector<QString> { "A", "B" }));
        tree.open(1);
        // Opening A puts a1 and a2 between the topics, so from here child 3 is B, still closed.
        EXPECT_EQ(rowNames(), (std::vector<QString> { "A", "a1", "a2", "B" }));

        QAccessibleInterface* topic = iface->child(0);
        QAccessibleInterface* song = iface->child(1);
        EXPECT_EQ(topic->role(), QAccessible::TreeItem);
        EXPECT_EQ(topic->text(QAccessible::Description), "уровень 1");
        EXPECT_EQ(song->text(QAccessible::Description), "уровень 2");
        EXPECT_TRUE(topic->state().expandable && topic->state().expanded);
        EXPECT_TRUE(iface->child(3)->state().collapsed);
        EXPECT_FALSE(song->state().expandable);
        EXPECT_EQ(topic->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(song), 1);
    }

    TEST_F(SongTreeAccessibleTest, currentRowReadsSelectedAndFocusedWithTheFocus)
    {
        view.clearFocus();
        // Item 4 is B, the second visible row, hence child(1) below.
        tree.select(4);
        EXPECT_TRUE(iface->child(1)->state().selected);
        EXPECT_FALSE(iface->child(0)->state().selected);
        EXPECT_FALSE(iface->child(1)->state().focused);
        // A widget takes the focus only in the active window, so this has to come before setFocus.
        QApplication::setActiveWindow(&view);
        view.setFocus();
        EXPECT_TRUE(iface->child(1)->state().focused);
        EXPECT_EQ(iface->focusChild(), iface->child(1));
    }

    TEST_F(SongTreeAccessibleTest, moveOfTheCurrentRowIsAnnouncedOnce)
    {
        tree.select(4);
        tree.select(1);
        tree.select(4);
        settle();
        // Row 0 is A. The current row was B, so one selection and one removal are due, and the
        // selections made before settle() must not show up in the counts.
        tree.moveCurrentRow(0);
        QApplication::processEvents();
        EXPECT_EQ(count(QAccessible::Selection, "A"), 1);
        EXPECT_EQ(count(QAccessible::SelectionRemove, "B"), 1);
        EXPECT_EQ(count(QAccessible::ObjectReorder, QString()), 0) << "the rows did not change";
    }

    TEST_F(SongTreeAccessibleTest, changedRowsAreAnnouncedOncePerBurst)
    {
        // All the topics are added before the event loop runs, so a hundred changes make one
        // announcement; with A and B there are 102 rows.
        for (int i = 0; i < 100; ++i)
            tree.addTopLevel("T" + std::to_string(i), makeName("t.bmp"));
        QApplication::processEvents();
        EXPECT_EQ(count(QAccessible::ObjectReorder, QString()), 1);
        EXPECT_EQ(iface->childCount(), 102);
    }

    TEST_F(SongTreeAccessibleTest, rowsThatAreGoneReadAsInvalid)
    {
        tree.open(1);
        QAccessibleInterface* last = iface->child(3);
        // The id is kept because the interface is deleted once events are processed; after that
        // "last" must not be touched, but the id can still be looked up.
        const QAccessible::Id id = QAccessible::uniqueId(last);
        tree.close(1);
        // Closing A leaves two rows, so the fourth is gone. It has to read as invalid at once,
        // before the announcement.
        EXPECT_FALSE(last->isValid());
        QApplication::processEvents();
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "not deleted once announced";
        EXPECT_EQ(iface->childCount(), 2);
    }

    TEST_F(SongTreeAccessibleTest, toggleActionOpensATopic)
    {
        QAccessibleActionInterface* action = iface->child(0)->actionInterface();
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // A is closed at the start, so toggling it means opening it.
        action->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(tree.isOpen(1));
    }

    TEST_F(AccessibilityTest, trackBarOfASongReadsSecondsAndTheElapsedTime)
    {
        TrackBar bar;
        readPositionsAsTime(&bar);
        bar.setLineSize(1000);
        bar.setRange(0, 185400);
        // Positions are milliseconds: 65300 reads as 65.3 seconds, and as the text "1:05", with
        // the fraction dropped. The line size of 1000 likewise becomes a step of 1.0.
        bar.setPosition(65300);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&bar);
        ASSERT_EQ(iface->role(), QAccessible::Slider);
        QAccessibleValueInterface* value = iface->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 185.4);
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 65.3);
        EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 1.0);
        EXPECT_EQ(iface->text(QAccessible::Value), "1:05");
    }

    TEST_F(AccessibilityTest, trackBarAnnouncesEachNewSecondOnly)
    {
        TrackBar bar;
        // The name is what count() looks for in the recorded events.
        bar.setAccessibleName("bar");
        readPositionsAsTime(&bar);
        bar.setRange(0, 10000);
        heard.clear();
        // Twelve steps from 200 to 2400. The whole second changes only on reaching 1000 and 2000,
        // so two announcements are expected.
        for (int ms = 200; ms <= 2400; ms += 200)
            bar.setPosition(ms);
        EXPECT_EQ(count(QAccessible::ValueChanged, "bar"), 2) << "at 1 s and at 2 s";
    }

    TEST_F(AccessibilityTest, labelReadsWhatItShowsAndItsText)
    {
        QLabel label("0:00");
        describeShownValue(&label, "Проигранно");
        // Changed after the description is set, so the value must come from the label's present
        // text and not from a copy of "0:00".
        label.setText("3:05");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&label);
        EXPECT_EQ(iface->text(QAccessible::Name), "Проигранно");
        EXPECT_EQ(iface->text(QAccessible::Value), "3:05");
        ASSERT_NE(iface->textInterface(), nullptr);
        // An end of -1 asks for everything up to the end of the text.
        EXPECT_EQ(iface->textInterface()->text(0, -1), "3:05");
    }

    // A press from the reader returns before the button's command runs: a command that opens
    // a modal dialog would otherwise hold the reader until the dialog closed.
    TEST_F(AccessibilityTest, glyphButtonsAreNamedByTheirHintsAndPressedFromTheEventLoop)
    {
        QWidget window;
        auto* glyph = new QToolButton(&window);
        glyph->setToolTip("Следующая");
        int clicks = 0;
        QObject::connect(glyph, &QToolButton::clicked, [&] { ++clicks; });
        auto* captioned = new QToolButton(&window);
        captioned->setText("Добавить");
        // Has both a caption and a hint; the caption must win as the name.
        captioned->setToolTip("подсказка");
        nameButtonsByTheirHints(&window);

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(glyph);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), "Следующая");
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(captioned)->text(QAccessible::Name), "Добавить");
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is only queued at this point; processEvents below delivers the click.
        EXPECT_EQ(clicks, 0);
        QApplication::processEvents();
        EXPECT_EQ(clicks, 1);
    }

    // A button's own key: its hint shows it, the reader hears it as the binding of the press,
    // and the name stays the hint alone, also for a button with a caption.
    TEST_F(AccessibilityTest, buttonKeysAreInTheHintAndAnnouncedAsThePressBinding)
    {
        QWidget window;
        auto* glyph = new QToolButton(&window);
        glyph->setToolTip("Следующая");
        giveKey(glyph, QKeySequence(Qt::CTRL | Qt::Key_F));
        auto* captioned = new QToolButton(&window);
        captioned->setText("Удалить");
        // This button has no hint of its own, so the hint is made from its caption: "Удалить
        // (Del)".
        giveKey(captioned, Qt::Key_Delete);
        auto* keyless = new QToolButton(&window);
        keyless->setToolTip("Стоп");
        // Runs after the keys were given, when the hints already end in the key, and the names
        // must still come out without it.
        nameButtonsByTheirHints(&window);

        EXPECT_EQ(glyph->toolTip(), "Следующая (Ctrl+F)");
        EXPECT_EQ(captioned->toolTip(), "Удалить (Del)");
        const QString press = QAccessibleActionInterface::pressAction();
        struct Case {
            QToolButton* button;
            const char* name;
            QStringList keys;
        };
        for (const Case& c : { Case { glyph, "Следующая", { "Ctrl+F" } },
                 Case { captioned, "Удалить", { "Del" } }, Case { keyless, "Стоп", {} } }) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.button);
            EXPECT_EQ(iface->text(QAccessible::Name), c.name);
            ASSERT_NE(iface->actionInterface(), nullptr) << c.name;
            // For the button without a key the list must be empty, not hold an empty entry.
            EXPECT_EQ(iface->actionInterface()->keyBindingsForAction(press), c.keys) << c.name;
        }
        // Besides being shown and announced, the key has to be set on the button as its shortcut.
        EXPECT_EQ(glyph->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    }

} // namespace
} // namespace vereskon
