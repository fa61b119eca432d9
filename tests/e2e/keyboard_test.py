"""The main window and the song chooser used with the keyboard alone, under a real X server.

Reads the key of every button as a screen reader hears it (the key binding of its press action,
through the accessibility bus), then gives every command with real key presses (xdotool) and
sees each one act: the player's buttons, the toolbar, Tab between the tree and the slider, the
chooser's four moves, its Cancel, and the way out.
    keyboard_test.py PROGRAM [SCREENSHOT_FOLDER]
"""

import subprocess
import sys

import pyatspi
from gi.repository import Gio, GLib

from desktop_session import Session, wait_for
from screen_reader_test import (application, check, current_row, find, rows,
                                start_accessibility_bus, states, text_of)

MAIN_KEYS = {"Играть": "Ctrl+P", "Стоп": "Ctrl+S", "Следующая": "Ctrl+F",
             "Расскрыть все": "F5", "Закрыть все": "F6", "Выбор": "Ctrl+L",
             "О программе": "F1", "Выход": "Ctrl+Q"}
CHOOSER_KEYS = {"Добавить": "Ins", "Добавить все": "Ctrl+Ins", "Удалить": "Del",
                "Удалить все": "Ctrl+Del"}


def key_of(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    return action.getKeyBinding(names.index("Press"))


def window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def keys(target, *presses):
    """Real key presses into the window, as the user at the keyboard gives them."""
    subprocess.run(["xdotool", "windowfocus", "--sync", target, "key", "--delay", "100",
                    *presses], check=True)


def shot(folder, name):
    if folder:
        subprocess.run(["import", "-window", "root", f"{folder}/{name}.png"], check=True)


def check_keys_heard(root, expected):
    """Checks the key of every enabled button named in expected, and gives back the names of
    those that were disabled (a disabled button offers no action to press)."""
    disabled = []
    for name, key in expected.items():
        button = find(root, "push button", name)
        check(button is not None, f"no button named {name}")
        if pyatspi.STATE_SENSITIVE not in states(button):
            disabled.append(name)
            continue
        heard = key_of(button)
        check(heard == key, f"«{name}» is announced with the key «{heard}», not {key}")
        check(key in button.description, f"the hint of «{name}» does not name {key}: "
              f"«{button.description}»")
    return disabled


def names(tree):
    return [row.name for row in rows(tree)]


def main_window_by_keys(app, main, disabled, shots):
    tree = find(app, "tree", "Список песен")
    title = find(app, "label", "Название песни")
    stop = find(app, "push button", "Стоп")
    keys(main, "ctrl+f")
    wait_for("the next song by Ctrl+F", lambda: text_of(title) == "Песня а2")
    keys(main, "ctrl+s")
    wait_for("Стоп by Ctrl+S", lambda: pyatspi.STATE_SENSITIVE not in states(stop))
    keys(main, "ctrl+p")
    wait_for("Играть by Ctrl+P", lambda: pyatspi.STATE_SENSITIVE in states(stop))
    # "Закрыть все" is enabled once every topic is open.
    keys(main, "F5")
    wait_for("every topic open by F5", lambda: len(names(tree)) == 5)
    check(check_keys_heard(app, {name: MAIN_KEYS[name] for name in disabled}) == [],
          f"still disabled after F5: {disabled}")
    keys(main, "F6")
    wait_for("every topic closed by F6", lambda: names(tree) == ["Тема А", "Тема Б"])
    slider = find(app, "slider", "Позиция в песне")
    for _ in range(3):
        keys(main, "Tab")
        if pyatspi.STATE_FOCUSED in states(slider):
            break
    check(pyatspi.STATE_FOCUSED in states(slider), "Tab does not reach the position slider")
    # A seek by key is a jump the desktop's player controls are told of.
    seeks = []
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.signal_subscribe(None, "org.mpris.MediaPlayer2.Player", "Seeked",
                         "/org/mpris/MediaPlayer2", None, Gio.DBusSignalFlags.NONE,
                         lambda *args: seeks.append(args[5].unpack()[0]))
    keys(main, "Page_Down")
    context = GLib.MainContext.default()
    wait_for("Seeked for the seek by Page Down",
             lambda: [context.iteration(False) for _ in range(20)] and seeks)
    print("Seeked after Page Down at", seeks[0], "µs")
    keys(main, "Tab")
    wait_for("Tab back to the song tree", lambda: pyatspi.STATE_FOCUSED in states(tree))
    print("main window: Ctrl+F, Ctrl+S, Ctrl+P, F5, F6 and Tab acted")

    keys(main, "F1")
    about = wait_for("the about box by F1", lambda: window("^О программе$"))
    shot(shots, "about-by-F1")
    keys(about, "Escape")
    wait_for("the about box closed", lambda: window("^О программе$") is None)
    keys(main, "F3")
    search = wait_for("the search window by F3", lambda: window("^Введите название$"))
    keys(search, "Escape")
    wait_for("the search window closed", lambda: window("^Введите название$") is None)


def chooser_by_keys(app, main, shots):
    keys(main, "ctrl+l")
    chooser = wait_for("the chooser by Ctrl+L", lambda: window("^Выбор песен$"))
    dialog = wait_for("the chooser's accessible", lambda: find(app, "dialog", "Выбор песен"))
    disabled = check_keys_heard(dialog, CHOOSER_KEYS)
    left = find(dialog, "tree", "Не выбранные песни")
    chosen = find(dialog, "tree", "Выбранные песни")
    keys(chooser, "Delete")
    wait_for("one topic left out by Delete", lambda: names(left) == ["Тема А"])
    check(check_keys_heard(dialog, {name: CHOOSER_KEYS[name] for name in disabled}) == [],
          "the chooser's add buttons stay disabled")
    keys(chooser, "ctrl+Delete")
    wait_for("everything left out by Ctrl+Delete", lambda: names(chosen) == [])
    shot(shots, "chooser-all-left-out")
    keys(chooser, "Insert")
    wait_for("one topic chosen by Insert", lambda: len(names(chosen)) == 1)
    keys(chooser, "ctrl+Insert")
    wait_for("everything chosen by Ctrl+Insert", lambda: names(left) == [])
    keys(chooser, "Escape")
    wait_for("the chooser closed by Escape", lambda: window("^Выбор песен$") is None)
    print("chooser: Delete, Ctrl+Delete, Insert, Ctrl+Insert and Escape acted")


def main(program, shots=None):
    start_accessibility_bus()
    session = Session(program, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
    try:
        app = wait_for("the program on the accessibility bus", application)
        tree = wait_for("the song tree", lambda: find(app, "tree", "Список песен"))
        wait_for("the first song as the current row", lambda: current_row(tree) == "Песня а1")
        main = wait_for("the main window", lambda: window("^ВЕРЕСКОН"))
        disabled = check_keys_heard(app, MAIN_KEYS)
        shot(shots, "main-window")
        main_window_by_keys(app, main, disabled, shots)
        chooser_by_keys(app, main, shots)
        keys(main, "ctrl+q")
        check(session.process.wait(timeout=10) == 0, "Ctrl+Q did not end the program")
    except Exception:
        print(session.close())
        raise
    session.close()
    print("keyboard test passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
