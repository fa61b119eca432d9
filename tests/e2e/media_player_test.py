"""The player as the desktop's player controls see it: MPRIS 2 on the session bus.

Reads the properties while a song plays, calls Next and sees the title change, SetPosition and
sees the elapsed time follow (on the bus and in the window, through the accessibility bus),
pauses and goes on from the same place, sets the volume and the rate, and asks playerctl what
plays, as a user at the desktop would.
    media_player_test.py PROGRAM
"""

import subprocess
import sys
import time

from gi.repository import Gio, GLib

from desktop_session import SONG_SECONDS, Session, wait_for
from screen_reader_test import application, find, start_accessibility_bus, text_of

NAME = "org.mpris.MediaPlayer2.vereskon"
PATH = "/org/mpris/MediaPlayer2"
ROOT = "org.mpris.MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"


class Bus:
    """The session bus as a client of the player sees it, with the signals it has sent."""

    def __init__(self):
        self.connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.changes = []  # the properties each PropertiesChanged carried
        self.seeks = []  # the positions of each Seeked, in microseconds
        self.connection.signal_subscribe(
            None, "org.freedesktop.DBus.Properties", "PropertiesChanged", PATH, None,
            Gio.DBusSignalFlags.NONE,
            lambda *args: self.changes.append(args[5].unpack()[1]))
        self.connection.signal_subscribe(
            None, PLAYER, "Seeked", PATH, None, Gio.DBusSignalFlags.NONE,
            lambda *args: self.seeks.append(args[5].unpack()[0]))

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def call(self, interface, method, arguments=None):
        result = self.connection.call_sync(NAME, PATH, interface, method, arguments, None,
                                           Gio.DBusCallFlags.NONE, 5000, None)
        self.pump()
        return result.unpack() if result is not None else None

    def set(self, interface, name, value):
        self.call("org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", (interface, name, value)))

    def get(self, interface, name):
        return self.call("org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (interface, name)))[0]

    def owned(self):
        return self.connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", GLib.Variant("(s)", (NAME,)), None, Gio.DBusCallFlags.NONE,
            5000, None).unpack()[0]

    def wait(self, what, predicate, timeout=20.0):
        def pumped():
            self.pump()
            return predicate()
        return wait_for(what, pumped, timeout)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def title(bus):
    return bus.get(PLAYER, "Metadata").get("xesam:title")


def pause_and_go_on(bus, elapsed, pause):
    """Pauses, sees the place, the time and the window hold, and goes on from there."""
    pause()
    bus.wait("paused", lambda: bus.get(PLAYER, "PlaybackStatus") == "Paused")
    held, shown = bus.get(PLAYER, "Position"), text_of(elapsed)
    time.sleep(1.5)
    check(bus.get(PLAYER, "Position") == held and text_of(elapsed) == shown,
          f"the place moved while paused: {held} µs, «{shown}» -> "
          f"{bus.get(PLAYER, 'Position')} µs, «{text_of(elapsed)}»")
    bus.call(PLAYER, "Play")
    bus.wait("playing again", lambda: bus.get(PLAYER, "PlaybackStatus") == "Playing")
    bus.wait("on from the place it held", lambda: held < bus.get(PLAYER, "Position") < held + 3_000_000)
    print(f"paused at {held} µs («{shown}»), then played on")


def main(program):
    start_accessibility_bus()
    session = Session(program, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
    try:
        bus = Bus()
        bus.wait("the player's name on the bus", bus.owned)
        check(bus.get(ROOT, "Identity") == "ВЕРЕСКОН <Выпуск 1>", "wrong Identity")
        check(bus.get(ROOT, "DesktopEntry") == "org.vereskon.Vereskon", "wrong DesktopEntry")
        check(bus.get(ROOT, "CanQuit") and bus.get(ROOT, "CanRaise"), "cannot quit or raise")

        bus.wait("the first song playing", lambda: bus.get(PLAYER, "PlaybackStatus") == "Playing"
                 and title(bus) == "Песня а1")
        metadata = bus.get(PLAYER, "Metadata")
        print("metadata:", metadata)
        check(metadata["xesam:album"] == "Тема А", "the album is not the song's topic")
        check(abs(metadata["mpris:length"] - SONG_SECONDS * 1_000_000) < 100_000,
              f"the length is {metadata['mpris:length']} µs")
        check(metadata["mpris:artUrl"].startswith("file:///")
              and metadata["mpris:artUrl"].endswith("/pict/foto1.bmp"),
              f"the art is {metadata['mpris:artUrl']}")
        check(bus.get(PLAYER, "CanGoNext") and bus.get(PLAYER, "CanSeek"), "cannot go on or seek")
        print("playerctl metadata:\n" + subprocess.run(
            ["playerctl", "-p", "vereskon", "metadata"], capture_output=True, text=True,
            check=True).stdout)

        bus.call(PLAYER, "Next")
        bus.wait("the next title", lambda: title(bus) == "Песня а2")
        bus.wait("the new metadata announced", lambda: any(
            c.get("Metadata", {}).get("xesam:title") == "Песня а2" for c in bus.changes))

        track = bus.get(PLAYER, "Metadata")["mpris:trackid"]
        bus.call(PLAYER, "SetPosition", GLib.Variant("(ox)", (track, 20_000_000)))
        bus.wait("the position at 20 s", lambda: 20_000_000 <= bus.get(PLAYER, "Position") < 23_000_000)
        bus.wait("the jump announced", lambda: any(20_000_000 <= s < 23_000_000 for s in bus.seeks))
        app = wait_for("the program on the accessibility bus", application)
        elapsed = find(app, "label", "Проигранно")
        wait_for("the elapsed time in the window", lambda: text_of(elapsed) in ("0:20", "0:21", "0:22"))
        print("elapsed after SetPosition:", text_of(elapsed))

        # A small jump is a jump too.
        seeks = len(bus.seeks)
        bus.call(PLAYER, "Seek", GLib.Variant("(x)", (500_000,)))
        bus.wait("the small jump announced", lambda: len(bus.seeks) > seeks)

        bus.call(PLAYER, "Previous")
        bus.wait("the song before", lambda: title(bus) == "Песня а1")
        bus.wait("some of it played", lambda: 2_000_000 < bus.get(PLAYER, "Position") < 10_000_000)
        pause_and_go_on(bus, elapsed, lambda: bus.call(PLAYER, "PlayPause"))
        pause_and_go_on(bus, elapsed, lambda: bus.set(PLAYER, "Rate", GLib.Variant("d", 0.0)))

        bus.set(PLAYER, "Volume", GLib.Variant("d", 0.3))
        check(abs(bus.get(PLAYER, "Volume") - 0.3) < 1e-9, "the volume does not read back")
        bus.wait("the volume announced", lambda: any(
            abs(c.get("Volume", -1) - 0.3) < 1e-9 for c in bus.changes))

        bus.call(ROOT, "Quit")
        check(session.process.wait(timeout=10) == 0, "the program did not end cleanly on Quit")
    except Exception:
        print(session.close())
        raise
    session.close()
    print("media player test passed")


if __name__ == "__main__":
    main(sys.argv[1])
