"""The built program started from a small disc folder on a desktop session of the test's own.

The caller runs under Xvfb and a private D-Bus session bus (xvfb-run and dbus-run-session), so
that nothing of the machine's own desktop is seen or touched. The disc holds three songs of
half a minute, long enough that no song ends by itself while a test looks at it, and a slide.
"""

import os
import shutil
import subprocess
import tempfile
import time

CATALOGUE = """[Main]
AudioDir=audio\\
PictureDir=pict\\
PictureName=foto
PictureQnt=1
QuantityTopics=2
Topic1=Тема А
Topic2=Тема Б
[Topic1]
QuantitySounds=2
Sound1=Песня а1
SndFile1=a1.wav
Sound2=Песня а2
SndFile2=a2.wav
[Topic2]
QuantitySounds=1
Sound1=Песня б1
SndFile1=b1.wav
"""

SONG_SECONDS = 30


def wait_for(what, predicate, timeout=20.0):
    """Polls predicate until it gives something true, and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # the program may not answer yet
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.1)


class Session:
    """A disc folder with the program beside it, and the program running from it."""

    def __init__(self, program, environment=None):
        self.work = tempfile.mkdtemp()
        disc = os.path.join(self.work, "disc")
        os.makedirs(os.path.join(disc, "audio"))
        os.makedirs(os.path.join(disc, "pict"))
        subprocess.run(["convert", "-size", "64x48", "xc:navy", "BMP3:" + self.slide(disc)],
                       check=True)
        os.makedirs(os.path.join(self.work, "config"))
        shutil.copy(program, disc)
        for song in ("a1", "a2", "b1"):
            subprocess.run(["sox", "-q", "-n", "-r", "22050", "-c", "1", "-b", "16",
                            os.path.join(disc, "audio", song + ".wav"),
                            "synth", str(SONG_SECONDS), "sine", "440", "vol", "0.1"], check=True)
        with open(os.path.join(disc, "tracker.ini"), "wb") as catalogue:
            catalogue.write(CATALOGUE.replace("\n", "\r\n").encode("cp1251"))
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.work, "config"))
        env.update(environment or {})
        self.log = open(os.path.join(self.work, "program.log"), "w")
        self.process = subprocess.Popen([os.path.join(disc, os.path.basename(program))],
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT)

    @staticmethod
    def slide(disc):
        return os.path.join(disc, "pict", "foto1.bmp")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()
        with open(self.log.name) as log:
            output = log.read()
        shutil.rmtree(self.work, ignore_errors=True)
        return output
