"""The main window as a screen reader sees it, through the desktop's accessibility bus.

Walks the tree of accessible objects of the running program, reads the rows of the song tree,
presses "Следующая" by its accessible name and sees the current row and the title move on.
    screen_reader_test.py PROGRAM
"""

import subprocess
import sys

import pyatspi
from gi.repository import Atspi, GLib

from desktop_session import Session, wait_for


def start_accessibility_bus():
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                   check=True, stdout=subprocess.DEVNULL)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "vereskon":
            # Asked afresh each time: nothing cached can hide a change.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def find(root, role, name):
    """The first object of the role and name below root, depth first."""
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def rows(tree):
    return [tree.getChildAtIndex(i) for i in range(tree.childCount)]


def states(accessible):
    return set(accessible.getState().getStates())


def current_row(tree):
    selected = [row.name for row in rows(tree) if pyatspi.STATE_SELECTED in states(row)]
    return selected[0] if len(selected) == 1 else None


def text_of(label):
    text = label.queryText()
    return text.getText(0, text.characterCount)


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def selections_while(act, until, timeout=10.0):
    """The rows announced as selected while act runs, until one of them is until."""
    announced = []

    def heard(event):
        if event.detail1 == 1:
            announced.append(event.source.name)
            if event.source.name == until:
                pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:selected")
    # The program learns of the listener through the bus: act once it has had time to.
    GLib.timeout_add(500, lambda: act() and False)
    GLib.timeout_add(int(timeout * 1000), lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:selected")
    return announced


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main(program):
    start_accessibility_bus()
    session = Session(program, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
    try:
        app = wait_for("the program on the accessibility bus", application)
        tree = wait_for("the song tree", lambda: find(app, "tree", "Список песен"))
        # The first tick starts the first song and opens its topic.
        wait_for("the first song as the current row", lambda: current_row(tree) == "Песня а1")

        shown = [(row.name, row.description) for row in rows(tree)]
        print("rows:", shown)
        check(shown == [("Тема А", "уровень 1"), ("Песня а1", "уровень 2"),
                        ("Песня а2", "уровень 2"), ("Тема Б", "уровень 1")],
              f"the rows read {shown}")
        topic, song = rows(tree)[0], rows(tree)[1]
        check({pyatspi.STATE_EXPANDABLE, pyatspi.STATE_EXPANDED} <= states(topic),
              "the open topic does not read as expanded")
        check(pyatspi.STATE_COLLAPSED in states(rows(tree)[3]),
              "the closed topic does not read as collapsed")
        check(pyatspi.STATE_EXPANDABLE not in states(song), "a song reads as expandable")

        title = find(app, "label", "Название песни")
        check(title is not None and text_of(title) == "Песня а1", "the title label does not read")
        slider = find(app, "slider", "Позиция в песне")
        value = slider.queryValue()
        check(29 <= value.maximumValue <= 31, f"the slider's range is {value.maximumValue} s")

        for name in ("Играть", "Стоп", "Следующая", "Расскрыть все", "Закрыть все", "Выбор",
                     "О программе", "Выход"):
            check(find(app, "push button", name) is not None, f"no button named {name}")
        press(find(app, "push button", "Следующая"))
        wait_for("the next song as the current row", lambda: current_row(tree) == "Песня а2")
        wait_for("the next title", lambda: text_of(title) == "Песня а2")
        print("after Следующая:", current_row(tree), "|", text_of(title))

        # A reader that listens hears the sequencer select each item: the topic it passes
        # over, then the song it starts.
        heard = selections_while(lambda: press(find(app, "push button", "Следующая")),
                                 until="Песня б1")
        print("announced as selected:", heard)
        check(heard[-2:] == ["Тема Б", "Песня б1"], f"the selections announced were {heard}")

        # The chooser's two trees: nothing left out on a first run, the playing list chosen.
        press(find(app, "push button", "Выбор"))
        dialog = wait_for("the chooser", lambda: find(app, "dialog", "Выбор песен"))
        chosen = wait_for("the chosen songs", lambda: find(dialog, "tree", "Выбранные песни"))
        left_out = find(dialog, "tree", "Не выбранные песни")
        check(left_out is not None and left_out.childCount == 0, "the left-out tree does not read")
        check([row.name for row in rows(chosen)] == ["Тема А", "Тема Б"],
              f"the chosen tree reads {[row.name for row in rows(chosen)]}")
        press(find(dialog, "push button", "Cancel"))
    except Exception:
        print(session.close())
        raise
    session.close()
    print("screen reader test passed")


if __name__ == "__main__":
    main(sys.argv[1])
