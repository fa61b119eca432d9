/*
 * Drives the two-list song dialog much as a user would and checks its look, its button states, its
 * focus and what moves between the trees. Each test gets its own temporary store folder and
 * collects error reports in a vector. A left-out list has to be stored before the dialog is
 * created, because creation loads it; the right tree is filled directly. Actions that need a shown
 * dialog run inside its modal loop and have to end the dialog themselves. Trees are written and
 * compared in a short text notation.
 */
#include "dual_list_dialog.h"
#include "error_report.h"
#include "profile_file.h"
#include "selection_store.h"
#include "song_tree_view.h"
#include "store_keys.h"
#include "tree_notation.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vereskon {
namespace {

    using testing::buildTree;
    using testing::treeText;

    // A store folder of its own for each test, holding the left-out list it is given.
    class DualListDialogTest : public ::testing::Test {
    protected:
        DualListDialogTest()
        {
            setProfileFolder(folder_.path().toStdString());
            ErrorReport::setPresenter([this](const QString& text) { reports.push_back(text); });
        }
        // Runs before the members are destroyed, so the folder setting has already moved away from
        // the temporary folder when that is deleted, and no presenter is left pointing at a dead
        // reports vector.
        ~DualListDialogTest() override
        {
            ErrorReport::setPresenter({});
            setProfileFolder(savedFolder_);
        }

        void storeLeftOut(const char* notation)
        {
            SongTree tree;
            buildTree(tree, notation);
            SaveSongList(store::kFileNameCapitalised, store::kNotSelected, tree);
        }

        // Puts raw bytes in the store, for contents that are broken on purpose. The ASSERT leaves
        // only this function when it fails, not the calling test.
        void writeStore(const std::string& bytes)
        {
            QFile file(folder_.path() + QStringLiteral("/song1_d.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }

        // Reports raised during construction are posted, so they arrive only once events are
        // processed; a test can check them as soon as this returns.
        std::unique_ptr<TDualListDlg> create()
        {
            auto dialog = std::make_unique<TDualListDlg>();
            QApplication::processEvents(); // posted error reports
            return dialog;
        }

        // Runs the dialog modally; the action runs inside its loop.
        static int runModal(TDualListDlg& dialog, const std::function<void()>& action)
        {
            // The timer is set before exec but fires only once an event loop runs, when the dialog
            // is up. The action has to close the dialog, or exec does not return.
            QTimer::singleShot(0, &dialog, action);
            return dialog.exec();
        }

        static void key(QWidget* widget, int qtKey)
        {
            QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }

        // Selects item n, which must be in sight, and double-clicks its row.
        static void doubleClickItem(SongTreeView* list, int n)
        {
            list->tree()->select(n);
            const int row = list->tree()->rowOfItem(n);
            // Aims at the middle of the row in viewport coordinates: with rows 19 pixels high, row
            // 2 gives y = 38 + 9 = 47.
            const QPoint at(40, row * list->rowHeight() + list->rowHeight() / 2);
            QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at),
                QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }

        std::vector<QString> reports;

    private:
        QTemporaryDir folder_;
        std::string savedFolder_ = profileFolder();
    };

    TEST_F(DualListDialogTest, layout_followsTheWindowDefinition)
    {
        auto dialog = create();
        EXPECT_EQ(dialog->objectName(), QStringLiteral("DualListDlg"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выбор песен"));
        EXPECT_EQ(dialog->size(), QSize(626, 462));
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()); // a fixed border
        EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(104, 99, 169));
        EXPECT_EQ(dialog->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(dialog->font().pixelSize(), 14);

        // An invalid colour, written {}, skips the font and colour checks; a null caption ends the
        // checks after the geometry.
        struct Control {
            const char* name;
            QRect geometry;
            const char* caption; // nullptr for the trees and the bevel
            QColor colour;
        };
        const Control controls[] = {
            { "SrcLabel", { 5, 10, 207, 18 }, "Не выбранные песни:", QColor(0, 255, 255) },
            { "DstLabel", { 379, 10, 168, 18 }, "Выбранные песни:", QColor(255, 0, 0) },
            { "IncludeBtn", { 252, 49, 121, 39 }, "Добавить", QColor(128, 0, 0) },
            { "IncAllBtn", { 252, 100, 121, 39 }, "Добавить все", QColor(255, 0, 0) },
            { "ExcludeBtn", { 252, 151, 121, 39 }, "Удалить", QColor(0, 0, 128) },
            { "ExAllBtn", { 252, 202, 121, 39 }, "Удалить все", QColor(0, 0, 255) },
            { "OKBtn", { 196, 414, 91, 32 }, "OK", {} },
            { "CancelBtn", { 338, 414, 92, 32 }, "Cancel", {} },
            { "Bevel1", { 0, 401, 626, 61 }, nullptr, {} },
            { "SrcList", { 5, 30, 241, 360 }, nullptr, {} },
            { "DstList", { 379, 30, 241, 360 }, nullptr, {} },
        };
        for (const Control& c : controls) {
            SCOPED_TRACE(c.name);
            // Found by object name, so the names are part of what is checked. ASSERT stops the
            // test on a missing control, as the lines below would use a null pointer.
            auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(c.name));
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->geometry(), c.geometry);
            if (!c.caption)
                continue;
            const QString caption = QString::fromUtf8(c.caption);
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_EQ(label->text(), caption);
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_EQ(button->text(), caption);
            }
            if (!c.colour.isValid())
                continue;
            EXPECT_TRUE(widget->font().bold());
            EXPECT_EQ(widget->font().pixelSize(), 15);
            // Labels draw their text in WindowText and buttons in ButtonText, so the colour is
            // looked up under a different role for each.
            const auto role
                = qobject_cast<QLabel*>(widget) ? QPalette::WindowText : QPalette::ButtonText;
            EXPECT_EQ(widget->palette().color(QPalette::Active, role), c.colour);
            // With NoFocus these buttons stay out of the Tab order, and a click does not give them
            // the focus.
            if (qobject_cast<QToolButton*>(widget)) {
                EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
            }
        }
        for (SongTreeView* list : { dialog->SrcList, dialog->DstList }) {
            EXPECT_EQ(list->rowHeight(), 19);
            EXPECT_EQ(list->font().pixelSize(), 15);
        }
        // The views show the dialog's own trees and not copies, so tests can change a tree through
        // sourceSongs() or chosenSongs() and then use the view on it.
        EXPECT_EQ(dialog->SrcList->tree(), &dialog->sourceSongs());
        EXPECT_EQ(dialog->DstList->tree(), &dialog->chosenSongs());
        EXPECT_TRUE(dialog->OKBtn->isDefault());
        EXPECT_FALSE(dialog->ExcludeBtn->isEnabled());
        EXPECT_FALSE(dialog->ExAllBtn->isEnabled());
    }

    TEST_F(DualListDialogTest, focus_startsInTheLeftTreeAndTabsThroughTreesAndButtons)
    {
        auto dialog = create();
        buildTree(dialog->chosenSongs(), "B"); // OK takes the focus only while it is enabled
        runModal(*dialog, [&] {
            EXPECT_EQ(dialog->focusWidget(), dialog->SrcList);
            // The four stops form a ring: the last Tab leads back to the left tree.
            const QWidget* expected[]
                = { dialog->DstList, dialog->OKBtn, dialog->CancelBtn, dialog->SrcList };
            for (const QWidget* next : expected) {
                key(dialog->focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(dialog->focusWidget()->objectName().toStdString(),
                    next->objectName().toStdString());
            }
            // Leaves the focus away from the left tree, so the second opening can pass only if the
            // dialog puts it back.
            dialog->CancelBtn->setFocus();
            dialog->reject();
        });
        // Each opening starts in the left tree again.
        runModal(*dialog, [&] {
            EXPECT_EQ(dialog->focusWidget(), dialog->SrcList);
            dialog->reject();
        });
    }

    TEST_F(DualListDialogTest, creation_loadsTheLeftOutListWithItsNames)
    {
        storeLeftOut("A|a.bmp\n\tx|x.wav\nB|b.bmp");
        auto dialog = create();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(treeText(dialog->sourceSongs()), "A|a.bmp\n\tx|x.wav\nB|b.bmp");
        EXPECT_EQ(dialog->chosenSongs().count(), 0);
    }

    TEST_F(DualListDialogTest, creation_withABrokenLeftOutList_isReportedAndTheDialogIsMade)
    {
        // The second line is longer than a stored line may be.
        writeStore("[NotSelected_S]\r\n\"A\r\n\"\t" + std::string(5000, 'x')
            + "\r\n[NotSelected_F]\r\na.bmp\r\nx.wav\r\n");
        auto dialog = create();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], QStringLiteral("Line too long."));
        // What was read before the overlong line stays in the tree, but without its name, although
        // the file has a section of names.
        EXPECT_EQ(treeText(dialog->sourceSongs()), "A|<none>");
    }

    struct ButtonsCase {
        const char* left;
        const char* right;
        bool include; // "Добавить" and "Добавить все"
        bool exclude; // "Удалить", "Удалить все" and OK
    };

    TEST_F(DualListDialogTest, showing_enablesTheButtonsOfTheTreesThatHaveItems)
    {
        const ButtonsCase cases[] = {
            { "", "", false, false },
            { "A\n\tx", "", true, false },
            { "", "B", false, true },
            { "A", "B\n\ty", true, true },
        };
        // One dialog serves all cases. The trees are changed while it is hidden, so the button
        // states must be worked out anew at each showing.
        auto dialog = create();
        for (const ButtonsCase& c : cases) {
            SCOPED_TRACE(std::string(c.left) + " | " + c.right);
            buildTree(dialog->sourceSongs(), c.left);
            buildTree(dialog->chosenSongs(), c.right);
            runModal(*dialog, [&] {
                EXPECT_EQ(dialog->IncludeBtn->isEnabled(), c.include);
                EXPECT_EQ(dialog->IncAllBtn->isEnabled(), c.include);
                EXPECT_EQ(dialog->ExcludeBtn->isEnabled(), c.exclude);
                EXPECT_EQ(dialog->ExAllBtn->isEnabled(), c.exclude);
                EXPECT_EQ(dialog->OKBtn->isEnabled(), c.exclude);
                dialog->reject();
            });
        }
    }

    TEST_F(DualListDialogTest, okOnAnEmptyRightTree_cannotBePressed)
    {
        storeLeftOut("A\n\tx");
        auto dialog = create();
        const int result = runModal(*dialog, [&] {
            // click() does nothing on a disabled button, so the dialog stays open.
            dialog->OKBtn->click();
            EXPECT_TRUE(dialog->isVisible());
            // Moves the songs over and back, so OK is enabled and then has to be disabled again.
            dialog->IncAllBtn->click();
            dialog->ExAllBtn->click(); // everything back on the left
            dialog->OKBtn->click();
            EXPECT_TRUE(dialog->isVisible());
            dialog->reject();
        });
        EXPECT_EQ(result, QDialog::Rejected);
    }

    TEST_F(DualListDialogTest, addAll_emptiesTheLeftTreeAndSwitchesTheButtons)
    {
        storeLeftOut("A\n\tx\nB\nC\n\ty");
        auto dialog = create();
        buildTree(dialog->chosenSongs(), "c\n\tp");
        runModal(*dialog, [&] {
            dialog->IncAllBtn->click();
            EXPECT_EQ(dialog->sourceSongs().count(), 0);
            // Topics are matched without regard to case: y from C goes under the existing c, after
            // p, while A and B have no match and follow at the end in their old order.
            EXPECT_EQ(treeText(dialog->chosenSongs()), "c\n\tp\n\ty\nA\n\tx\nB");
            EXPECT_FALSE(dialog->IncludeBtn->isEnabled());
            EXPECT_FALSE(dialog->IncAllBtn->isEnabled());
            EXPECT_TRUE(dialog->OKBtn->isEnabled());
            EXPECT_EQ(dialog->focusWidget(), dialog->SrcList);

            dialog->ExAllBtn->click();
            EXPECT_EQ(dialog->chosenSongs().count(), 0);
            // Five items were on the left and two on the right; C and c have become one topic, so
            // six come back.
            EXPECT_EQ(dialog->sourceSongs().count(), 6);
            EXPECT_FALSE(dialog->OKBtn->isEnabled());
            EXPECT_EQ(dialog->focusWidget(), dialog->DstList);
            dialog->reject();
        });
    }

    TEST_F(DualListDialogTest, includeAndExclude_moveTheSelectionAndSelectNearIt)
    {
        storeLeftOut("A\n\ta1\nB\n\tb1\n\tb2");
        auto dialog = create();
        runModal(*dialog, [&] {
            // Items are counted from 1 over topics and songs alike: A 1, a1 2, B 3, b1 4, b2 5. B
            // is opened so that the selected b2 is in sight.
            dialog->sourceSongs().open(3);
            dialog->sourceSongs().select(5);
            dialog->IncludeBtn->click();
            EXPECT_EQ(treeText(dialog->sourceSongs()), "A\n\ta1\nB\n\tb1");
            // The selection falls back to topic B, item 3, and not to the neighbouring song b1.
            EXPECT_EQ(dialog->sourceSongs().selectedItem(), 3);
            EXPECT_TRUE(dialog->ExcludeBtn->isEnabled());

            // Item 1 is the topic B that came over with b2. Moving a topic takes its songs along,
            // so the right tree ends empty, with 0 for no selection and nothing left to exclude.
            dialog->chosenSongs().select(1);
            dialog->ExcludeBtn->click();
            EXPECT_EQ(treeText(dialog->sourceSongs()), "A\n\ta1\nB\n\tb1\n\tb2");
            EXPECT_EQ(dialog->chosenSongs().selectedItem(), 0);
            EXPECT_FALSE(dialog->ExcludeBtn->isEnabled());
            EXPECT_EQ(dialog->focusWidget(), dialog->DstList);
            dialog->reject();
        });
    }

    // A double-click or Space on a song moves it as the buttons do; on a topic it moves nothing
    // and the tree opens or closes the topic itself.
    TEST_F(DualListDialogTest, doubleClickAndSpace_moveSongsOnly)
    {
        auto dialog = create();
        const std::function<void(SongTreeView*, int)> gestures[] = {
            [](SongTreeView* list, int n) { doubleClickItem(list, n); },
            [](SongTreeView* list, int n) {
                list->tree()->select(n);
                key(list, Qt::Key_Space);
            },
        };
        for (const auto& gesture : gestures) {
            buildTree(dialog->sourceSongs(), "A\n\tx\n\ty");
            buildTree(dialog->chosenSongs(), "B\n\tz");
            gesture(dialog->SrcList, 1);
            EXPECT_EQ(treeText(dialog->sourceSongs()), "A\n\tx\n\ty");
            // The gesture above may have opened or closed the topic, so it is opened explicitly: y
            // has no row to double-click while A is closed.
            dialog->sourceSongs().open(1);
            gesture(dialog->SrcList, 3);
            EXPECT_EQ(treeText(dialog->sourceSongs()), "A\n\tx");
            EXPECT_EQ(treeText(dialog->chosenSongs()), "B\n\tz\nA\n\ty");

            dialog->chosenSongs().open(1);
            // z is the only song under B on the right, so the topic goes with it and A moves up to
            // item 1, which the last gesture then tries.
            gesture(dialog->DstList, 2);
            EXPECT_EQ(treeText(dialog->sourceSongs()), "A\n\tx\nB\n\tz");
            EXPECT_EQ(treeText(dialog->chosenSongs()), "A\n\ty");
            gesture(dialog->DstList, 1);
            EXPECT_EQ(treeText(dialog->chosenSongs()), "A\n\ty");
        }
        EXPECT_TRUE(reports.empty());
    }

    TEST_F(DualListDialogTest, emptyTrees_ignoreDoubleClickAndSpace)
    {
        auto dialog = create();
        // The handlers are called directly, as an empty tree has no row to click on; 32 is the key
        // code of Space.
        dialog->SrcListDblClick();
        dialog->DstListDblClick();
        dialog->SrcListKeyDown(32, Qt::NoModifier);
        dialog->DstListKeyDown(32, Qt::NoModifier);
        // Gives a posted report the chance to arrive; without it the check below could pass too
        // early.
        QApplication::processEvents();
        EXPECT_TRUE(reports.empty());
    }

    TEST_F(DualListDialogTest, escapeTheCloseBoxAndCancel_endWithCancel_okWithOk)
    {
        storeLeftOut("A\n\tx");
        auto dialog = create();
        // The last ending needs an item on the right, since OK is disabled without one.
        buildTree(dialog->chosenSongs(), "B\n\ty");
        const std::pair<const char*, std::function<void()>> endings[] = {
            { "Esc", [&] { key(dialog->SrcList, Qt::Key_Escape); } },
            { "close box", [&] { dialog->close(); } },
            { "Cancel", [&] { dialog->CancelBtn->click(); } },
            { "OK", [&] { dialog->OKBtn->click(); } },
        };
        for (const auto& [what, ending] : endings) {
            SCOPED_TRACE(what);
            const int result = runModal(*dialog, [&] {
                ending();
                // A dialog that is still open is ended here, so the test goes on either way.
                if (dialog->isVisible())
                    dialog->done(-1);
            });
            // The fallback code -1 equals neither Accepted (1) nor Rejected (0), so an ending that
            // did not close the dialog fails here.
            EXPECT_EQ(result, std::string(what) == "OK" ? QDialog::Accepted : QDialog::Rejected);
        }
    }

} // namespace
} // namespace vereskon
