#pragma once

#include "ansi_text.h"
#include "fake_media_device.h"
#include "play_sequencer.h"
#include "song_tree.h"
#include "track_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vereskon::testing {
using Calls = std::vector<std::string>;

struct Item {
    int level;
    const char* title; // UTF-8
    const char* name; // nullptr: the item has no attached name
};

// A topic with two songs, an empty topic, a topic with one song, all with sound files.
inline const std::vector<Item> kTwoTopics = {
    { 1, "Утро", "t1.bmp" },
    { 2, "Заря", "zarya.wav" },
    { 2, "Туман", "tuman.wav" },
    { 1, "Вечер", "t2.bmp" },
    { 2, "Костёр", "koster.wav" },
};

// The player area as the main window builds it, a song tree, and the fake device.
class PlaySequencerTest : public ::testing::Test {
protected:
    PlaySequencerTest()
    {
        slider->setRange(0, 0);
        slider->setLineSize(1000);
        slider->setPageSize(10000);
        timer->setInterval(200);
        timer->start();
        // The window's binding: every user move of the slider seeks.
        QObject::connect(slider, &TrackBar::changed, [this] {
            try {
                sequencer->seek();
            } catch (const EMCIDeviceError& error) {
                seekErrors.push_back(error.what());
            }
        });
    }

    void build(const std::vector<Item>& items)
    {
        int topic = 0;
        for (const Item& item : items) {
            AttachedName name = item.name ? makeName(item.name) : nullptr;
            const std::string text = fromUnicode(QString::fromUtf8(item.title));
            if (item.level == 1)
                topic = songs.addTopLevel(text, name);
            else
                songs.addChild(topic, text, name);
        }
        itemCount = static_cast<uint16_t>(songs.count());
    }

    // The path the device is asked to open for a song's attached name.
    static std::string pathOf(const std::string& name) { return "/disc/audio\\" + name; }

    void addFiles(const std::vector<Item>& items, int32_t lengthMs)
    {
        for (const Item& item : items) {
            if (item.level == 2 && item.name)
                device.addFile(pathOf(item.name), lengthMs);
        }
    }

    // Plays the current song on to a position, then ticks.
    void tickAt(int32_t ms)
    {
        device.advance(ms - device.position());
        sequencer->tick();
    }

    void press(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    }

    QString shown(QLabel* label) const { return label->text(); }
    static QString u(const char* utf8) { return QString::fromUtf8(utf8); }

    QWidget window;
    QLabel* duration = new QLabel(QStringLiteral("0:00"), &window);
    QLabel* elapsed = new QLabel(QStringLiteral("0:00"), &window);
    QLabel* title = new QLabel(QStringLiteral("Путь"), &window);
    TrackBar* slider = new TrackBar(&window);
    QToolButton* stopButton = new QToolButton(&window);
    QTimer* timer = new QTimer(&window);

    SongTree songs;
    FakeMediaDevice device;
    uint16_t itemCount = 0;
    std::string audioDir = "audio\\";
    std::vector<QString> titles;
    std::vector<std::string> seekErrors;
    std::unique_ptr<PlaySequencer> sequencer = std::make_unique<PlaySequencer>(
        PlaybackSetup { songs, device, { duration, elapsed, title, slider, stopButton, timer },
            itemCount, audioDir, [](const std::string& path) { return "/disc/" + path; },
            [this](const QString& text) { titles.push_back(text); } });
};

} // namespace vereskon::testing
