#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A recovery copy never overwrites a colleague's newer work, with real accounts.

  recovery_accounts.py EDITOR SAMPLE_QTXT
      inside tests/atspi/stack.py (Xvfb with openbox), as root: makes two
      accounts of its own, a teacher and a colleague, and a group of theirs
      for the class folder 8А. The teacher's editor, run as the teacher on
      8А/q.txt, gets a change and is killed before saving; the colleague then
      writes 8А/q.txt. The teacher starts the editor again on another class's
      file, 8Б/q.txt, and presses Return at whatever it asks: 8А/q.txt must
      keep the colleague's bytes, 8Б/q.txt its own, and the copy must stay.
      The accounts, their group and all files go afterwards.

Without root no account can be made: a skip (77), a failure in CI.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "atspi"))
from stack import wait_for  # noqa: E402  waits stretch with the load

SKIP = 77


def fail(message):
    print("recovery_accounts: FAILED: %s" % message, file=sys.stderr)
    sys.exit(1)


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def editor_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Редактор вопросов"],
                           capture_output=True, text=True)
    return found.stdout.split()


class Account:
    """An account made for the test, with folders of its own for the editor."""

    def __init__(self, name, group, tmp):
        self.name = name
        run("useradd", "--no-create-home", "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
            "--gid", group, name)
        self.home = os.path.join(tmp, name)
        for sub in ("", "data", "config", "runtime"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
            shutil.chown(os.path.join(self.home, sub), name, group)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)

    def env(self):
        env = {k: v for k, v in os.environ.items() if k in ("DISPLAY", "LANG")}
        env.update(PATH="/usr/bin:/bin", HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"), QT_QPA_PLATFORM="xcb")
        return env

    def start(self, command):
        return subprocess.Popen(["setpriv", "--reuid=" + self.name, "--regid=" + self.group_id(),
                                 "--init-groups"] + command,
                                env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def group_id(self):
        return str(os.stat(self.home).st_gid)

    def copies(self):
        return glob.glob(os.path.join(self.home, "data", "itogtest", "itogtest-editor", "recovery", "*.json"))


def main():
    editor, sample = sys.argv[1], sys.argv[2]
    if os.getuid() != 0:
        if os.environ.get("CI"):
            fail("making accounts needs root (the tests run as root in CI)")
        print("recovery_accounts: skipped: making accounts needs root")
        return SKIP
    for program in ("useradd", "userdel", "groupadd", "groupdel", "setpriv", "xdotool"):
        if shutil.which(program) is None:
            fail("missing %s" % program)

    suffix = str(os.getpid())
    group = "itgg" + suffix
    tmp = tempfile.mkdtemp(prefix="itogtest-accounts-")
    os.chmod(tmp, 0o755)
    editors = []
    accounts = []
    run("groupadd", group)
    try:
        teacher = Account("itgt" + suffix, group, tmp)
        accounts.append(teacher)
        colleague = Account("itgc" + suffix, group, tmp)
        accounts.append(colleague)

        # The class folder both teachers write; the other class's is the teacher's own.
        shared = os.path.join(tmp, "8А")
        own = os.path.join(tmp, "8Б")
        for folder, mode in ((shared, 0o2775), (own, 0o755)):
            os.mkdir(folder)
            shutil.chown(folder, teacher.name, group)
            os.chmod(folder, mode)
        with open(sample, "rb") as f:
            original = f.read()
        for folder, mode in ((shared, 0o664), (own, 0o644)):
            path = os.path.join(folder, "q.txt")
            with open(path, "wb") as f:
                f.write(original)
            shutil.chown(path, teacher.name, group)
            os.chmod(path, mode)

        # The teacher changes the first question and the editor dies unsaved.
        first = teacher.start([editor, os.path.join(shared, "q.txt")])
        editors.append(first)
        window = wait_for("editor window", editor_windows)[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab", "End"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "30", " (учитель)"], check=True)
        wait_for("recovery copy", teacher.copies, 10)
        first.kill()
        first.wait()

        # The colleague's newer work, written into the shared file.
        newer = bytearray(original)
        mark = "Вопрос коллеги".encode("cp1251")
        newer[0:len(mark)] = mark
        newer = bytes(newer)
        subprocess.run(["setpriv", "--reuid=" + colleague.name, "--regid=" + colleague.group_id(),
                        "--init-groups", sys.executable, "-c",
                        "import sys; open(sys.argv[1], 'r+b').write(sys.stdin.buffer.read())",
                        os.path.join(shared, "q.txt")], input=newer, env=colleague.env(), check=True)
        with open(os.path.join(shared, "q.txt"), "rb") as f:
            if f.read() != newer:
                fail("the colleague could not write the shared file")

        # The teacher starts on the other class's file and answers with Return.
        second = teacher.start([editor, os.path.join(own, "q.txt")])
        editors.append(second)
        wait_for("recovery question", lambda: len(editor_windows()) >= 2)
        time.sleep(0.5)
        shot = os.environ.get("ITOG_SHOT")
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=False)
        for _ in range(3):
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)
            time.sleep(1)
        if second.poll() is not None:
            fail("the editor ended")
        with open(os.path.join(shared, "q.txt"), "rb") as f:
            if f.read() != newer:
                fail("the colleague's newer work in 8А/q.txt was overwritten")
        with open(os.path.join(own, "q.txt"), "rb") as f:
            if f.read() != original:
                fail("8Б/q.txt, the file asked for, was changed")
        if len(teacher.copies()) != 1:
            fail("the recovery copy did not stay (%d copies)" % len(teacher.copies()))
        print("recovery_accounts: passed")
        return 0
    finally:
        for process in editors:
            if process.poll() is None:
                process.kill()
                process.wait()
        for account in accounts:
            subprocess.run(["userdel", account.name], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["groupdel", group], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
