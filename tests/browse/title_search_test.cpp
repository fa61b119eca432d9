/*
 * Checks a search for titles in a tree of songs, and the modal window that asks for the text.
 * find() stores the text in upper case and looks from the first item on; findNext() looks for the
 * stored text from SearchNext on. A hit selects the item, opens its topic and sets SearchNext to
 * the item after it, while a miss leaves selection, topics and SearchNext alone. Items are
 * numbered from 1 in tree order, topics and songs together, and the expectations rest on those
 * numbers. The window tests use no tree and act on the window from inside its own loop.
 */
#include "ansi_text.h"
#include "panel.h"
#include "search_window.h"
#include "song_tree.h"
#include "title_search.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace vereskon {
namespace {

    // CP1251 bytes of a UTF-8 literal.
    std::string cp(const char* utf8)
    {
        return fromUnicode(QString::fromUtf8(utf8));
    }

    // Three closed topics; the last two items both hold "dance", one in each letter case.
    //   1 Утро             2 Заря над рекой   3 туман
    //   4 Вечерние песни   5 Костёр           6 Ёлка в лесу
    //   7 Dance Mix        8 dance again
    class TitleSearchTest : public ::testing::Test {
    protected:
        TitleSearchTest()
        {
            // The number returned for a topic is the parent passed to addChild() for its songs.
            // Adding topic by topic gives the numbers listed above.
            const int morning = tree.addTopLevel(cp("Утро"), makeName("t1.bmp"));
            tree.addChild(morning, cp("Заря над рекой"), makeName("zarya.wav"));
            tree.addChild(morning, cp("туман"), makeName("tuman.wav"));
            const int evening = tree.addTopLevel(cp("Вечерние песни"), makeName("t2.bmp"));
            tree.addChild(evening, cp("Костёр"), makeName("koster.wav"));
            tree.addChild(evening, cp("Ёлка в лесу"), makeName("yolka.wav"));
            const int dance = tree.addTopLevel(cp("Dance Mix"), makeName("t3.bmp"));
            tree.addChild(dance, cp("dance again"), makeName("again.wav"));
        }

        // The item shown as the current row, which is the selected one after every search.
        int currentItem() const { return tree.itemAtRow(tree.currentRow()); }

        // One flag for each item, songs included; index 0 stands for item 1. Comparing two such
        // lists shows whether a search opened or closed anything.
        std::vector<bool> openFlags() const
        {
            std::vector<bool> flags;
            for (int n = 1; n <= tree.count(); ++n)
                flags.push_back(tree.isOpen(n));
            return flags;
        }

        SongTree tree;
        // Works on the fixture's own tree, so items a test adds or clears later are seen by the
        // next search. It must stay declared after the tree.
        TitleSearch search { tree };
    };

    struct FindCase {
        const char* typed;
        int hit; // 0: nothing found
        // Read for hits; the test returns before it when hit is 0.
        bool topicOpens;
    };

    class FindTest : public TitleSearchTest, public ::testing::WithParamInterface<FindCase> { };

    TEST_P(FindTest, selectsTheFirstItemHoldingTheText_withoutRegardToCase)
    {
        const FindCase& c = GetParam();
        const std::vector<bool> before = openFlags();
        search.find(cp(c.typed));

        // The text is stored in upper case whether or not it is found, and even when it is empty.
        EXPECT_EQ(search.SearchText, ansiUpper(cp(c.typed)));
        if (c.hit == 0) {
            // A new search starts with SearchNext at 0, and a miss does not touch it.
            EXPECT_EQ(search.SearchNext, 0);
            EXPECT_EQ(currentItem(), 1);
            EXPECT_EQ(openFlags(), before);
            return;
        }
        EXPECT_EQ(search.SearchNext, c.hit + 1);
        EXPECT_EQ(tree.selectedItem(), c.hit);
        // A song in a closed topic has no row of its own, so this holds only if the topic was
        // opened as well as the item selected.
        EXPECT_EQ(currentItem(), c.hit) << "the hit must be visible and current";
        EXPECT_EQ(tree.isOpen(tree.topicOf(c.hit)), c.topicOpens);
    }

    // The text may stand anywhere in a title. "ance a" tells the two dance items apart: item 7
    // goes on with "ance M" and is passed over, so the hit is 8, while "DANCE" fits both and stops
    // at 7. Spaces count like any other character and are not trimmed.
    INSTANTIATE_TEST_SUITE_P(Texts, FindTest,
        ::testing::Values(FindCase { "заря", 2, true }, // lower case typed, mixed in the tree
            FindCase { "ТУМАН", 3, true }, // upper case typed, lower in the tree
            FindCase { "кОсТёР", 5, true }, // ё folds to Ё
            FindCase { "ЁЛКА", 6, true }, FindCase { "песни", 4, true }, // a found topic opens
            FindCase { "DANCE", 7, true }, // topics and songs alike, from the top
            FindCase { "ance a", 8, true },
            FindCase { "над ", 2, true }, // a trailing space is part of the text
            FindCase { " в ", 6, true }, // spaces on both sides
            FindCase { " туман", 0, false }, // a leading space where the title has none
            FindCase { "рекой ", 0, false }, // a trailing space after the title's end
            FindCase { "", 0, false }, // an empty text matches nothing
            FindCase { "нет такой", 0, false }));

    TEST_F(TitleSearchTest, find_opensOnlyTheTopicOfTheHit)
    {
        search.find(cp("костёр"));
        // Костёр is item 5 and its topic is item 4, hence the single true at index 3.
        EXPECT_EQ(openFlags(),
            (std::vector<bool> { false, false, false, true, false, false, false, false }));
    }

    TEST_F(TitleSearchTest, find_alwaysStartsAtTheFirstItem)
    {
        tree.open(7);
        // Selecting item 8 first shows that the search does not start from the selection; if it
        // did, item 7 would be missed.
        tree.select(8);
        search.find(cp("dance"));
        EXPECT_EQ(tree.selectedItem(), 7);
        search.find(cp("dance"));
        EXPECT_EQ(tree.selectedItem(), 7) << "a repeated find must not resume after the hit";
        EXPECT_EQ(search.SearchNext, 8);
    }

    TEST_F(TitleSearchTest, findNext_examinesTheLastItem_andStopsAfterIt)
    {
        search.find(cp("dance"));
        search.findNext();
        EXPECT_EQ(tree.selectedItem(), 8);
        // The tree has 8 items, so a hit on the last one leaves SearchNext one past the end.
        EXPECT_EQ(search.SearchNext, 9);

        // The selection is moved by hand so that a wrapped search, which would select item 7,
        // could not go unnoticed.
        tree.select(1);
        search.findNext(); // no wrapping round to the top
        EXPECT_EQ(tree.selectedItem(), 1);
        EXPECT_EQ(search.SearchNext, 9);
    }

    TEST_F(TitleSearchTest, findNext_resumesAfterTheHit_skippingItemsBefore)
    {
        // е is in items 2, 4 and 6; Костёр (5) holds ё, which is another letter.
        search.find(cp("е"));
        EXPECT_EQ(tree.selectedItem(), 2);
        // SearchNext is 3 after the first hit, so туман is examined and passed over before item 4
        // matches. From 5 on, Костёр is passed over in the same way.
        search.findNext();
        EXPECT_EQ(tree.selectedItem(), 4);
        search.findNext();
        EXPECT_EQ(tree.selectedItem(), 6);
    }

    TEST_F(TitleSearchTest, miss_keepsSearchNext_andFindNextSearchesTheNewTextFromThere)
    {
        search.find(cp("туман"));
        const std::vector<bool> before = openFlags();
        search.find(cp("весна"));
        EXPECT_EQ(search.SearchText, cp("ВЕСНА"));
        // Still 4, from the hit on item 3. Only the stored text was replaced by the miss.
        EXPECT_EQ(search.SearchNext, 4);
        EXPECT_EQ(tree.selectedItem(), 3);
        EXPECT_EQ(openFlags(), before);

        // A new playing list with the text before and after item 4: find-next resumes at 4.
        tree.clear();
        const int first = tree.addTopLevel(cp("Весна"), nullptr);
        tree.addChild(first, cp("Песня"), nullptr);
        tree.addChild(first, cp("Ещё песня"), nullptr);
        const int second = tree.addTopLevel(cp("Лето"), nullptr);
        tree.addChild(second, cp("весна опять"), nullptr);
        // SearchNext outlives the clearing of the tree. Item 1 holds the text too but lies before
        // 4; Лето is item 4 and does not match, so item 5 is the hit and topic 4 opens.
        search.findNext();
        EXPECT_EQ(tree.selectedItem(), 5);
        EXPECT_TRUE(tree.isOpen(4));
    }

    TEST_F(TitleSearchTest, findNext_beforeAnyHit_searchesFromTheFirstItem)
    {
        // The stored text is still empty here, and an empty text matches nothing.
        search.findNext(); // nothing confirmed yet
        EXPECT_EQ(search.SearchNext, 0);
        EXPECT_EQ(currentItem(), 1);

        search.find(cp("осень"));
        // The new song goes in after the songs of topic 1, ahead of the topic that was item 4
        // until now. With SearchNext still 0, the search then runs from item 1 and reaches it.
        tree.addChild(1, cp("Осень"), nullptr); // becomes item 4
        search.findNext();
        EXPECT_EQ(tree.selectedItem(), 4);
        EXPECT_EQ(search.SearchNext, 5);
    }

    TEST_F(TitleSearchTest, emptyText_findsNothing_andFindNextThenDoesNothing)
    {
        search.find(cp("утро"));
        tree.select(7);
        // The empty text replaces "утро", so findNext() has nothing to look for. SearchNext keeps
        // the 2 it got from the hit on item 1.
        search.find("");
        search.findNext();
        EXPECT_EQ(search.SearchText, "");
        EXPECT_EQ(search.SearchNext, 2);
        EXPECT_EQ(tree.selectedItem(), 7);
    }

    TEST_F(TitleSearchTest, emptyTreeOrSearchNextBeyondIt_findsNothing)
    {
        search.find(cp("dance"));
        search.findNext();
        tree.clear();
        // Both kinds of search must cope with no items at all: this one starts past the end, the
        // next at a first item that does not exist. Selected item 0 stands for none.
        search.findNext(); // SearchNext 9 beyond an empty tree
        search.find(cp("dance"));
        EXPECT_EQ(search.SearchText, "DANCE");
        EXPECT_EQ(search.SearchNext, 9);
        EXPECT_EQ(tree.selectedItem(), 0);
    }

    // --- the search window -----------------------------------------------------------------

    // Runs the modal window with an action taken inside its loop.
    std::optional<std::string> askWith(TForm2& window, std::function<void()> inside)
    {
        // askForText() blocks until the window closes, so the action is queued first and runs once
        // the window's loop is going. The action must close the window, or the call does not
        // return.
        QTimer::singleShot(0, &window, std::move(inside));
        return window.askForText();
    }

    void sendKey(QWidget* target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent() delivers the key before it returns, which is why the event can live on the
        // stack.
        QApplication::sendEvent(target, &press);
    }

    TEST(SearchWindowTest, okGivesTheTextAsTyped_inCodePage1251)
    {
        TForm2 window;
        QWidget* focused = nullptr;
        // Capturing by reference works because the lambda has run by the time askWith() returns.
        const auto text = askWith(window, [&] {
            focused = window.focusWidget();
            window.Edit1->setText(QStringLiteral("  Ёлка "));
            window.BitBtn1->click();
        });
        EXPECT_EQ(focused, window.Edit1) << "the edit has the focus when the window first opens";
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, cp("  Ёлка "));
        EXPECT_FALSE(window.isVisible());
    }

    TEST(SearchWindowTest, enterInTheEditConfirms_andTheTextStaysForTheNextSearch)
    {
        TForm2 window;
        askWith(window, [&] {
            window.Edit1->setText(QStringLiteral("туман"));
            // The first round is cancelled on purpose: it gives no text, yet the edit must still
            // hold it when the window opens again.
            window.BitBtn2->click();
        });
        QString shownAgain;
        const auto text = askWith(window, [&] {
            shownAgain = window.Edit1->text();
            sendKey(window.Edit1, Qt::Key_Return);
        });
        EXPECT_EQ(shownAgain, QStringLiteral("туман"));
        // An empty optional compares unequal to a string, so this also checks that Enter
        // confirmed.
        EXPECT_EQ(text, cp("туман"));
    }

    TEST(SearchWindowTest, cancelEscAndTheCloseBox_giveNothing)
    {
        TForm2 window;
        // The same window goes through all three in turn, so it must also open again after each
        // way of closing.
        const std::function<void()> cancels[] = {
            [&] { window.BitBtn2->click(); },
            [&] { sendKey(window.Edit1, Qt::Key_Escape); },
            [&] { window.close(); },
        };
        for (const auto& cancel : cancels) {
            const auto text = askWith(window, [&] {
                // The edit is filled first, so an empty result can come only from the cancelling.
                window.Edit1->setText(QStringLiteral("заря"));
                cancel();
            });
            EXPECT_FALSE(text.has_value());
            EXPECT_FALSE(window.isVisible());
        }
    }

    TEST(SearchWindowTest, layout)
    {
        TForm2 window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Введите название"));
        EXPECT_EQ(window.size(), QSize(320, 89));
        EXPECT_EQ(window.pos(), QPoint(220, 141));
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor(145, 19, 135));
        EXPECT_EQ(window.font().pixelSize(), 13);
        EXPECT_EQ(window.Panel1->geometry(), QRect(16, 8, 298, 44));
        EXPECT_EQ(window.Edit1->parentWidget(), window.Panel1);
        // Counted from the corner of Panel1, its parent, and not from the window's.
        EXPECT_EQ(window.Edit1->geometry(), QRect(8, 8, 284, 24));
        EXPECT_EQ(window.BitBtn1->geometry(), QRect(152, 56, 70, 25));
        EXPECT_EQ(window.BitBtn2->geometry(), QRect(224, 56, 90, 25));
        EXPECT_EQ(window.BitBtn1->text(), QStringLiteral("OK"));
        EXPECT_EQ(window.BitBtn2->text(), QStringLiteral("Отмена"));
        EXPECT_TRUE(window.BitBtn1->isDefault());
        EXPECT_FALSE(window.BitBtn1->icon().isNull());
        EXPECT_FALSE(window.BitBtn2->icon().isNull());
        EXPECT_EQ(window.BitBtn1->font().pixelSize(), 11);
        // The Tab key follows this chain: the edit, then OK, then Отмена.
        EXPECT_EQ(window.Edit1->nextInFocusChain(), window.BitBtn1);
        EXPECT_EQ(window.BitBtn1->nextInFocusChain(), window.BitBtn2);
        EXPECT_FALSE(window.isVisible());
    }

} // namespace
} // namespace vereskon
