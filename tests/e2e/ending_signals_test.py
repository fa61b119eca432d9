"""The program ended by SIGTERM (a logout), SIGINT (Ctrl+C) or SIGHUP (a closed terminal) under
a real X server: it exits through its normal exit with the status 128 + the signal's number,
instead of being killed where it stands. The store is not written on the way out, and what
the run made in the temporary folder is gone: the store of a run without a disc above all.
    ending_signals_test.py PROGRAM
"""

import filecmp
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from desktop_session import CATALOGUE, wait_for

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def visible_window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def window_name(window):
    return subprocess.run(["xdotool", "getwindowname", window],
                          capture_output=True, text=True).stdout.strip()


def make_disc(folder):
    os.makedirs(os.path.join(folder, "audio"))
    for song in ("a1", "a2", "b1"):
        subprocess.run(["sox", "-q", "-n", "-r", "8000", "-c", "1", "-b", "8",
                        os.path.join(folder, "audio", song + ".wav"),
                        "synth", "30", "sine", "440", "vol", "0.1"], check=True)
    with open(os.path.join(folder, "tracker.ini"), "wb") as catalogue:
        catalogue.write(CATALOGUE.replace("\n", "\r\n").encode("cp1251"))


class Run:
    """One start of the program, with a configuration and a temporary folder of its own."""

    def __init__(self, program, arguments, home):
        self.config = os.path.join(home, "config")
        self.temporary = os.path.join(home, "tmp")
        runtime = os.path.join(home, "runtime")
        for folder in (self.config, self.temporary, runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        env = dict(os.environ, XDG_CONFIG_HOME=self.config, TMPDIR=self.temporary,
                   XDG_RUNTIME_DIR=runtime)
        self.arguments = arguments
        self.log = open(os.path.join(home, "program.log"), "a")
        self.process = subprocess.Popen([program] + arguments, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def store(self):
        """The store of the disc given, in the folder named by its catalogue's SHA-256; without
        a disc, the folder of the user's stores itself."""
        folder = os.path.join(self.config, "vereskon")
        if not self.arguments:
            return os.path.join(folder, "discs")
        with open(os.path.join(self.arguments[0], "tracker.ini"), "rb") as catalogue:
            identity = hashlib.sha256(catalogue.read()).hexdigest()[:32]
        return os.path.join(folder, "discs", identity, "song1_d.ini")

    def left_in_temporary(self):
        return sorted(os.listdir(self.temporary))

    def end_by(self, number):
        """Sends the signal and gives the exit status, negative when the signal killed it."""
        self.process.send_signal(number)
        try:
            return self.process.wait(timeout=30)
        finally:
            if self.process.poll() is None:
                self.process.kill()
            self.log.close()


failures = []


def check(condition, message):
    print(("ok: " if condition else "FAIL: ") + message)
    if not condition:
        failures.append(message)


def plays(run):
    window = wait_for("the main window", lambda: visible_window("^ВЕРЕСКОН"), 30)
    wait_for("the first song", lambda: "(Песня а1)" in window_name(window), 30)


def ends_normally(run, number, what):
    status = run.end_by(number)
    check(status == 128 + number,
          f"{what}: {signal.Signals(number).name} ends it with status {128 + number} (got {status})")


def case_playing_disc(program, work, number):
    name = signal.Signals(number).name
    disc = os.path.join(work, "disc")
    home = os.path.join(work, "disc-" + name)
    first = Run(program, [disc], home)
    plays(first)
    ends_normally(first, number, "a first run")
    check(os.path.isfile(first.store()), f"{name}: the first run's store is there")
    kept = os.path.join(work, "store-before")
    shutil.copyfile(first.store(), kept)
    files = sorted(os.listdir(os.path.dirname(first.store())))

    again = Run(program, [disc], home)
    plays(again)
    ends_normally(again, number, "a returning run")
    check(filecmp.cmp(kept, again.store(), shallow=False), f"{name}: the store is unchanged")
    check(sorted(os.listdir(os.path.dirname(again.store()))) == files,
          f"{name}: nothing else is left beside the store")
    check(again.left_in_temporary() == [], f"{name}: nothing is left in the temporary folder")


def start_without_disc(program, work, name):
    # The program in a folder of its own, with no disc beside it nor given: the folder chooser.
    bin_folder = os.path.join(work, "bin-" + name)
    os.makedirs(bin_folder)
    shutil.copy(program, bin_folder)
    run = Run(os.path.join(bin_folder, os.path.basename(program)), [],
              os.path.join(work, "no-disc-" + name))
    chooser = wait_for("the folder chooser", lambda: visible_window("^Выберите папку диска"), 30)
    return run, chooser


def case_player_without_disc(program, work, number):
    name = signal.Signals(number).name
    run, chooser = start_without_disc(program, work, name + "-player")
    subprocess.run(["xdotool", "windowfocus", "--sync", chooser, "key", "Escape"], check=True)
    wait_for("the empty player", lambda: visible_window("^ВЕРЕСКОН"), 30)
    check(run.left_in_temporary() != [], f"{name}: a run without a disc keeps its store aside")
    ends_normally(run, number, "the player without a disc")
    check(run.left_in_temporary() == [], f"{name}: its temporary store folder is gone")
    check(not os.path.exists(run.store()), f"{name}: the user's store is not written")


def case_folder_chooser(program, work, number):
    name = signal.Signals(number).name
    run, _ = start_without_disc(program, work, name + "-chooser")
    ends_normally(run, number, "the folder chooser")
    check(run.left_in_temporary() == [], f"{name}: nothing is left in the temporary folder")


def main(program):
    work = tempfile.mkdtemp()
    try:
        make_disc(os.path.join(work, "disc"))
        for number in SIGNALS:
            case_playing_disc(program, work, number)
            case_player_without_disc(program, work, number)
            case_folder_chooser(program, work, number)
    finally:
        for log in sorted(os.popen(f"find {work} -name program.log").read().split()):
            if failures:
                print(f"--- {log}\n" + open(log).read())
        shutil.rmtree(work, ignore_errors=True)
    print(f"ending signals: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
