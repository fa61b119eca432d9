/*
 * Checks how ticks carry the play sequence: which item comes next, what is opened, and what the
 * labels, slider and window title show. A tick leaves a playing song alone apart from its display.
 * Once the song no longer plays, the tick makes the next item current, opens its file if it is a
 * song with a usable name, and then selects and names it. tickAt plays the fake device on to a
 * position first and ticks afterwards.
 */
#include "play_sequencer_fixture.h"

#include <set>

namespace vereskon {
namespace {

    using testing::Calls;
    using testing::Item;
    using testing::kTwoTopics;
    using testing::PlaySequencerTest;

    // CurrentItem starts at 1, the first topic, and a tick advances before it plays, so topic 1 is
    // opened in the tree but not named in any title.
    TEST_F(PlaySequencerTest, firstTick_startsTheFirstSongOfTheFirstTopic_andNamesIt)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        sequencer->tick();

        EXPECT_EQ(device.calls(), (Calls { "open " + pathOf("zarya.wav"), "play" }));
        EXPECT_EQ(device.mode(), ModePlaying);
        EXPECT_EQ(sequencer->CurrentItem, 2);
        EXPECT_EQ(songs.selectedItem(), 2);
        EXPECT_TRUE(songs.isOpen(1));
        EXPECT_EQ(shown(title), u("Заря"));
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0], u("ВЕРЕСКОН <Выпуск 1> (Заря)"));
    }

    TEST_F(PlaySequencerTest, aSongPlayedToItsEnd_handsOverAtTheNextTick_andTheLastWrapsToItemTwo)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 5000);
        sequencer->tick();
        // nullptr marks topic 4, which opens no file. The finished song still stands at 5000
        // there, so the next tickAt adds no time and only ticks on to item 5.
        const std::pair<int, const char*> expected[]
            = { { 3, "tuman.wav" }, { 4, nullptr }, { 5, "koster.wav" }, { 2, "zarya.wav" } };
        for (const auto& [item, file] : expected) {
            SCOPED_TRACE(item);
            tickAt(5000);
            EXPECT_EQ(sequencer->CurrentItem, item);
            if (file) {
                EXPECT_EQ(device.openPath(), pathOf(file));
            }
        }
    }

    TEST_F(PlaySequencerTest, advance_goesToTheNextItem_andAfterTheLastToItemTwo)
    {
        build({ { 1, "Тема", "t.bmp" }, { 2, "a", "a.wav" }, { 2, "b", "b.wav" },
            { 2, "c", "c.wav" }, { 2, "d", "d.wav" } });
        for (const char* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
            device.addFile(pathOf(name), 1000);
        struct Case {
            uint16_t current, next;
        };
        // 65 535 + 1 is 0 in sixteen bits, which is no item: it goes on with item 2 as well.
        for (const Case& c :
            { Case { 1, 2 }, Case { 3, 4 }, Case { 4, 5 }, Case { 5, 2 }, Case { 65535, 2 } }) {
            SCOPED_TRACE(c.current);
            // A tick leaves a playing song in place, so the song of the case before is stopped
            // first; in the first case nothing is open yet.
            if (device.isOpen())
                device.stop();
            sequencer->CurrentItem = c.current;
            sequencer->tick();
            EXPECT_EQ(sequencer->CurrentItem, c.next);
            EXPECT_EQ(songs.selectedItem(), c.next);
        }
    }

    // One sequencer meets both trees in turn; CurrentItem stays at 1 and neither device, title
    // label nor window title is touched.
    TEST_F(PlaySequencerTest, fewerThanTwoItems_everyTickDoesNothing)
    {
        // A tree of one item holds a topic only.
        for (const std::vector<Item>& tree :
            { std::vector<Item> {}, std::vector<Item> { { 1, "Тема", "t.bmp" } } }) {
            songs.clear();
            build(tree);
            addFiles(tree, 1000);
            for (int i = 0; i < 3; ++i)
                EXPECT_NO_THROW(sequencer->tick());
            EXPECT_TRUE(device.calls().empty());
            EXPECT_EQ(sequencer->CurrentItem, 1);
            EXPECT_EQ(shown(title), u("Путь"));
            EXPECT_TRUE(titles.empty());
        }
    }

    // Items 3 to 5 have the name ERROR, an empty name and none at all; item 6 is a topic. Each
    // gets its title and selection, while file, range and duration remain those of item 2.
    TEST_F(PlaySequencerTest, unplayableItems_areShownForOneTickEach_keepingThePreviousSong)
    {
        const std::vector<Item> tree = { { 1, "Первая", "a.bmp" }, { 2, "Есть", "first.wav" },
            { 2, "Без файла", "ERROR" }, { 2, "Пустое имя", "" }, { 2, "Без имени", nullptr },
            { 1, "Вторая", "b.bmp" }, { 2, "Последняя", "last.wav" } };
        build(tree);
        addFiles(tree, 185400);
        sequencer->tick();
        tickAt(185400);
        for (const auto& [item, text] : std::vector<std::pair<int, const char*>> {
                 { 3, "Без файла" }, { 4, "Пустое имя" }, { 5, "Без имени" }, { 6, "Вторая" } }) {
            SCOPED_TRACE(item);
            EXPECT_EQ(sequencer->CurrentItem, item);
            EXPECT_EQ(songs.selectedItem(), item);
            EXPECT_EQ(shown(title), u(text));
            EXPECT_EQ(titles.back(), u("ВЕРЕСКОН <Выпуск 1> (") + u(text) + u(")"));
            EXPECT_EQ(device.openPath(), pathOf("first.wav"));
            EXPECT_EQ(slider->max(), 185400);
            EXPECT_EQ(shown(duration), u("3:05"));
            sequencer->tick();
        }
        EXPECT_TRUE(songs.isOpen(6));
        EXPECT_EQ(sequencer->CurrentItem, 7);
        EXPECT_EQ(device.openPath(), pathOf("last.wav"));
    }

    // The topic's file exists on the device, so item 1 is refused for its level and not for a
    // missing file.
    TEST_F(PlaySequencerTest, playFile_refusesTopicsAndNamelessSongs_beforeTouchingTheDevice)
    {
        build({ { 1, "Тема", "topic.wav" }, { 2, "Метка", "ERROR" }, { 2, "Пусто", "" },
            { 2, "Нет", nullptr }, { 2, "Есть", "song.wav" } });
        device.addFile(pathOf("topic.wav"), 1000);
        device.addFile(pathOf("song.wav"), 1000);
        for (int n = 1; n <= 4; ++n)
            EXPECT_FALSE(sequencer->PlayFile(n)) << n;
        EXPECT_TRUE(device.calls().empty());
        EXPECT_TRUE(sequencer->PlayFile(5));
    }

    // elapsed tells whether the start rewrites the label: the test puts 7:07 there beforehand, so
    // 7:07 afterwards means it was left alone.
    struct DurationCase {
        int32_t lengthMs;
        const char* duration;
        const char* elapsed; // what the elapsed label shows after the start
        int marks; // one per whole minute
    };

    class SongDurationTest : public PlaySequencerTest,
                             public ::testing::WithParamInterface<DurationCase> { };

    TEST_P(SongDurationTest, setsTheRangeTheMinuteMarksAndTheDuration)
    {
        const DurationCase& c = GetParam();
        build({ { 1, "Тема", "t.bmp" }, { 2, "Песня", "s.wav" } });
        device.addFile(pathOf("s.wav"), c.lengthMs);
        elapsed->setText(QStringLiteral("7:07"));
        sequencer->tick();

        EXPECT_EQ(slider->min(), 0);
        EXPECT_EQ(slider->max(), c.lengthMs);
        // Marks stand at whole minutes up to and including the end: 180000 gets three, the last at
        // its very end, and 59999 gets none.
        std::set<int> marks;
        for (int i = 1; i <= c.marks; ++i)
            marks.insert(i * 60000);
        EXPECT_EQ(slider->ticks(), marks);
        EXPECT_EQ(shown(duration), u(c.duration));
        EXPECT_EQ(shown(elapsed), u(c.elapsed));
    }

    // The duration is rounded, so 59999 reads 1:00, but a half second can go either way: 1500
    // reads 0:01 and 9500 reads 0:10. 3599501 rounds up to a full hour and so is blank, though it
    // has only 59 marks.
    INSTANTIATE_TEST_SUITE_P(Lengths, SongDurationTest,
        ::testing::Values(DurationCase { 185400, "3:05", "0:00", 3 },
            DurationCase { 185600, "3:06", "0:00", 3 }, DurationCase { 180000, "3:00", "0:00", 3 },
            DurationCase { 59999, "1:00", "0:00", 0 }, DurationCase { 1500, "0:01", "0:00", 0 },
            DurationCase { 2500, "0:02", "0:00", 0 }, DurationCase { 9500, "0:10", "0:00", 0 },
            DurationCase { 0, "0:00", "0:00", 0 }, DurationCase { 3599499, "59:59", "0:00", 59 },
            // 3 599.5 s lies a little below the half once multiplied out, so it stays 59:59.
            DurationCase { 3599500, "59:59", "0:00", 59 },
            // From an hour on the duration is blank and the elapsed label keeps its text.
            DurationCase { 3599501, "", "7:07", 59 }, DurationCase { 3600000, "", "7:07", 60 }));

    // 65000 needs only the mark at 60000; those at 120000 and 180000 remain from the song of
    // 185400, beyond the new maximum.
    TEST_F(PlaySequencerTest, minuteMarks_ofALongerEarlierSongStay)
    {
        build({ { 1, "Тема", "t.bmp" }, { 2, "Длинная", "long.wav" },
            { 2, "Короткая", "short.wav" } });
        device.addFile(pathOf("long.wav"), 185400);
        device.addFile(pathOf("short.wav"), 65000);
        sequencer->tick();
        tickAt(185400);
        EXPECT_EQ(slider->max(), 65000);
        EXPECT_EQ(slider->ticks(), (std::set<int> { 60000, 120000, 180000 }));
    }

    TEST_F(PlaySequencerTest, elapsedTime_dropsTheRemainder_andIsBlankFromAnHourOn)
    {
        build({ { 1, "Тема", "t.bmp" }, { 2, "Долгая", "s.wav" } });
        device.addFile(pathOf("s.wav"), 4000000);
        sequencer->tick();
        // Only the label goes blank at an hour; ShownMinutes and ShownSeconds count on, together
        // 3661 s for 3661000. The file is longer than the last case, so the song plays throughout.
        const std::pair<int32_t, const char*> cases[] = { { 999, "0:00" }, { 1000, "0:01" },
            { 185999, "3:05" }, { 3599999, "59:59" }, { 3600000, "" }, { 3661000, "" } };
        for (const auto& [ms, text] : cases) {
            SCOPED_TRACE(ms);
            tickAt(ms);
            EXPECT_EQ(slider->position(), ms);
            EXPECT_EQ(shown(elapsed), u(text));
            EXPECT_EQ(sequencer->ShownMinutes * 60 + sequencer->ShownSeconds, ms / 1000);
        }
    }

    TEST_F(PlaySequencerTest, elapsedLabel_isRewrittenOnlyWhenItsSecondsChange)
    {
        build({ { 1, "Тема", "t.bmp" }, { 2, "Песня", "s.wav" } });
        device.addFile(pathOf("s.wav"), 185400);
        sequencer->tick();
        // The x takes the place of 1:05 and shows whether a tick writes: 65999 is still second 65,
        // 66000 is the next.
        tickAt(65000);
        elapsed->setText(QStringLiteral("x"));
        tickAt(65999);
        EXPECT_EQ(shown(elapsed), u("x"));
        tickAt(66000);
        EXPECT_EQ(shown(elapsed), u("1:06"));
    }

    // By the time the open raises, CurrentItem is already 3 and no file is open, but selection,
    // title, duration and slider change only after a successful open. So the display still shows
    // item 2.
    TEST_F(PlaySequencerTest, aFileThatCannotBeOpened_endsTheTick_keepingThePreviousSongsDisplay)
    {
        build(kTwoTopics);
        addFiles(kTwoTopics, 185400);
        device.addBrokenFile(pathOf("tuman.wav"), "Не удалось открыть «tuman.wav»");
        sequencer->tick();
        tickAt(30000);
        sequencer->next();

        try {
            sequencer->tick();
            FAIL() << "the open did not raise";
        } catch (const EMCIDeviceError& error) {
            EXPECT_STREQ(error.what(), "Не удалось открыть «tuman.wav»");
        }
        EXPECT_EQ(sequencer->CurrentItem, 3);
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(songs.selectedItem(), 2);
        EXPECT_EQ(shown(title), u("Заря"));
        EXPECT_EQ(titles.size(), 1u);
        EXPECT_EQ(shown(duration), u("3:05"));
        EXPECT_EQ(shown(elapsed), u("0:30"));
        EXPECT_EQ(slider->max(), 185400);
        EXPECT_EQ(slider->position(), 30000);

        // CurrentItem was kept at 3, so the failed song is not tried again and the sequence goes
        // on with topic 4.
        sequencer->tick();
        EXPECT_EQ(sequencer->CurrentItem, 4);
    }

} // namespace
} // namespace vereskon
