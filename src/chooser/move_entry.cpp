#include "move_entry.h"

#include "song_tree.h"

#include <algorithm>
#include <functional>

namespace vereskon {

namespace {

    constexpr int kSongLevel = 2;

    // Appends the song after the songs that destination topic t already has.
    void appendSong(SongTree& destination, int t, std::string text, AttachedName name)
    {
        if (destination.hasSongs(t))
            destination.addSibling(t + 1, std::move(text), std::move(name));
        else
            destination.addChild(t, std::move(text), std::move(name));
    }

    void moveSong(SongTree& source, int s, SongTree& destination)
    {
        const int p = source.topicOf(s);
        const int b = destination.findLine(source.text(p));
        if (b == -1) {
            destination.addTopLevel(source.text(p), source.name(p));
            // The topic just added is the destination's last item.
            destination.addChild(destination.count(), source.text(s), source.name(s));
        } else {
            appendSong(destination, b + 1, source.text(s), source.name(s));
        }
        source.deleteLine(s - 1);
        // The topic lies before the song, so deleting the song left its number as it was.
        if (!source.hasSongs(p))
            source.deleteLine(p - 1);
    }

    // The number of topic t's last song, found by scanning forward to the next topic; 0 when t
    // has no songs yet.
    int lastSongOf(SongTree& destination, int t)
    {
        if (!destination.hasSongs(t))
            return 0;
        const int n = destination.count();
        int k = t;
        while (k < n && destination.level(k + 1) == kSongLevel)
            ++k;
        return k;
    }

    void moveTopic(SongTree& source, int s, SongTree& destination)
    {
        const int b = destination.findLine(source.text(s));
        // A topic of songs goes over whole; one with deeper items song by song, which
        // puts them all at the song level.
        if (source.handOverTopic(s, destination, b + 1))
            return;
        int t = 0;
        int k = 0;
        if (b == -1) {
            destination.addTopLevel(source.line(s - 1), source.name(s));
            t = destination.count();
        } else {
            t = b + 1;
            k = lastSongOf(destination, t);
        }
        while (source.hasSongs(s)) {
            if (k == 0) {
                destination.addChild(t, source.text(s + 1), source.name(s + 1));
                k = t + 1;
            } else {
                destination.addSibling(k, source.text(s + 1), source.name(s + 1));
                ++k;
            }
            source.deleteLine(s);
        }
        source.deleteLine(s - 1);
    }

} // namespace

namespace {

    // Each tree's listener hears once of what work changed in it.
    void changingBoth(SongTree& source, SongTree& destination, const std::function<void()>& work)
    {
        source.changeAtOnce([&] { destination.changeAtOnce(work); });
    }

    void moveSelected(SongTree& source, SongTree& destination)
    {
        const int s = source.selectedItem();
        if (source.level(s) == kSongLevel)
            moveSong(source, s, destination);
        else
            moveTopic(source, s, destination);
    }

} // namespace

void MoveEntry(SongTree& source, SongTree& destination)
{
    changingBoth(source, destination, [&] { moveSelected(source, destination); });
}

void MoveAll(SongTree& source, SongTree& destination)
{
    changingBoth(source, destination, [&] {
        while (source.count() > 0) {
            source.select(1);
            moveSelected(source, destination);
        }
    });
}

void RestoreSelection(SongTree& tree, int old)
{
    const int limit = std::max(tree.count() - 1, 0);
    old = std::min(old, limit);
    if (old != tree.selectedItem())
        tree.select(old);
}

} // namespace vereskon
