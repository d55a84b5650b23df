#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The installer under Wine, as an administrator runs it with /S: install,
start the quiz from its Start-menu shortcut, change the questions as a
teacher does, install again over it, uninstall; the questions in ProgramData
must outlive both, and so must a teacher's files put in the program's folder.
Then /D= names a teacher's folder with her q.txt and photos: the program goes
into its subfolder itogtest, and after the uninstall every file of hers is as
it was; where that subfolder holds files of hers too, nothing is installed.
Run inside session.py (Wine's user is an administrator).
Usage: installer.py ROOT OUT"""

import glob
import os
import shutil
import subprocess
import sys
import time

WINE = "/usr/lib/wine/wine64"
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\itogtest"
WIZARD = "Установка программы «Итоговый тест»"
MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Итоговый тест"


def fail(message):
    print("wine installer: " + message, file=sys.stderr)
    sys.exit(1)


def wine(env, *args, check=True):
    result = subprocess.run([WINE] + list(args), env=env, capture_output=True)
    # An NSIS uninstaller runs on from a copy of itself; wait for every program.
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    if check and result.returncode != 0:
        fail("%s: status %d" % (" ".join(args), result.returncode))
    return result


def unix(env, windows_path):
    out = subprocess.run(["winepath", "-u", windows_path], env=env, capture_output=True, text=True, check=True)
    return out.stdout.strip()


def registered(env):
    """The entry of «Установка и удаление программ», by its install folder:
    reg.exe prints Cyrillic in the console's code page, unreadable here."""
    result = subprocess.run([WINE, "reg", "query", KEY, "/v", "InstallLocation"], env=env, capture_output=True)
    return result.returncode == 0 and r"C:\Program Files\itogtest" in result.stdout.decode("ascii", "replace")


def quiz_starts_from_menu(env):
    """The shortcut starts the quiz in the folder of the questions: it shows
    its registration window, not the message that q.txt is missing."""
    subprocess.Popen([WINE, "start", MENU + r"\Итоговый тест.lnk"], env=env)
    deadline = time.monotonic() + 60
    try:
        while time.monotonic() < deadline:
            for title in ("Регистрация", "Итоговый тест"):
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                       capture_output=True, text=True).stdout.split()
                if found:
                    return title
            time.sleep(0.3)
        return None
    finally:
        subprocess.run([WINE, "taskkill", "/f", "/im", "itogtest.exe"], env=env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env)


def tree(folder):
    """Every file under folder, by its path inside it, with its bytes."""
    found = {}
    for top, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def teachers_folder(env, folder, sample):
    """A folder of a teacher's: her questions and the photos they show."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "images"))
    files = {
        "q.txt": sample.replace("Европе".encode("cp1251"), "Азии".encode("cp1251"), 1),
        os.path.join("images", "фото класса.jpg"): b"\xff\xd8\xff\xe0 her photo",
        os.path.join("images", "beach.png"): b"\x89PNG her own beach",
        "teacher-guide.html": b"<p>her own notes</p>",
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return tree(folder)


def install_beside_teachers_files(env, setup, sample):
    windows_folder = r"C:\users\Учитель\Документы\Тесты-9Б"
    folder = unix(env, windows_folder)
    before = teachers_folder(env, folder, sample)
    wine(env, setup, "/S", "/D=" + windows_folder)
    program = os.path.join(folder, "itogtest")
    if not os.path.isfile(os.path.join(program, "itogtest.exe")):
        fail("/S /D=%s put no itogtest.exe into its subfolder itogtest; in the folder: %s"
             % (windows_folder, sorted(os.listdir(folder))))
    outside = {name: data for name, data in tree(folder).items() if not name.startswith("itogtest" + os.sep)}
    if outside != before:
        fail("installing into %s changed the teacher's files: %s" % (windows_folder, sorted(
            name for name in set(outside) | set(before) if outside.get(name) != before.get(name))))
    print("wine installer: /D= a teacher's folder installed into its subfolder itogtest, her files untouched",
          flush=True)
    wine(env, os.path.join(program, "uninstall.exe"), "/S")
    after = tree(folder)
    if after != before:
        fail("after the uninstall the teacher's folder differs: %s" % sorted(
            name for name in set(after) | set(before) if after.get(name) != before.get(name)))
    if os.path.exists(program):
        fail("after the uninstall %s is left" % program)
    print("wine installer: the uninstall left the teacher's q.txt and photos as they were", flush=True)

    # Her files in the subfolder too: nothing is installed at all.
    os.makedirs(program)
    with open(os.path.join(program, "план.txt"), "wb") as f:
        f.write(b"her plan")
    before = tree(folder)
    result = wine(env, setup, "/S", "/D=" + windows_folder, check=False)
    if result.returncode == 0 or tree(folder) != before:
        fail("/S /D= a folder whose subfolder itogtest holds a teacher's file: status %d, files %s"
             % (result.returncode, sorted(tree(folder))))
    print("wine installer: a folder whose itogtest subfolder is the teacher's too was refused (status %d)"
          % result.returncode, flush=True)
    shutil.rmtree(folder)


def quiz_folders(env):
    """The current folders of this prefix's running itogtest.exe processes."""
    folders = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read()
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
            if b"itogtest.exe" in command and ("WINEPREFIX=" + env["WINEPREFIX"]).encode() in environ:
                folders.append(os.readlink("/proc/%s/cwd" % pid))
        except OSError:
            continue
    return folders


def finish_page_starts_quiz(env, setup, questions):
    """The wizard as a teacher goes through it: «Принимаю», «Установить», then
    «Готово» with «Запустить тест» ticked (the guide's box cleared) starts the
    quiz in the folder of the questions in use, not in the program's."""
    wizard = subprocess.Popen([WINE, setup], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = None
        deadline = time.monotonic() + 60
        while not window and time.monotonic() < deadline:
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Установка программы"],
                                    capture_output=True, text=True).stdout.split()
            time.sleep(0.3)
        if not window:
            fail("no window «%s»" % WIZARD)
        for _ in range(2):
            time.sleep(1.5)
            subprocess.run(["xdotool", "windowactivate", "--sync", window[-1], "key", "Return"], check=True)
        deadline = time.monotonic() + 120
        while not registered(env):
            if time.monotonic() > deadline:
                fail("the wizard installed nothing in 120 s")
            time.sleep(0.5)
        time.sleep(2)
        subprocess.run(["xdotool", "windowactivate", "--sync", window[-1], "key", "Tab", "key", "space",
                        "key", "Return"], check=True)
        wizard.wait(60)
        deadline = time.monotonic() + 60
        while not quiz_folders(env) and time.monotonic() < deadline:
            time.sleep(0.3)
        folders = quiz_folders(env)
    finally:
        if wizard.poll() is None:
            wizard.kill()
        subprocess.run([WINE, "taskkill", "/f", "/im", "itogtest.exe"], env=env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env)
    want = os.path.realpath(os.path.dirname(questions))
    if folders != [want]:
        fail("«Запустить тест» started the quiz in %s, want %s" % (folders, want))
    print("wine installer: the wizard's «Запустить тест» started the quiz in C:\\ProgramData\\itogtest", flush=True)


def main():
    root, out = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    setups = glob.glob(os.path.join(out, "itogtest-*-setup.exe"))
    if len(setups) != 1:
        fail("want one installer in %s, found %s" % (out, setups))
    setup = setups[0]
    program_dir = unix(env, r"C:\Program Files\itogtest")
    questions = unix(env, r"C:\ProgramData\itogtest\q.txt")
    menu = unix(env, MENU)
    with open(os.path.join(root, "sample", "q.txt"), "rb") as f:
        sample = f.read()
    if os.path.exists(os.path.join(program_dir, "uninstall.exe")):
        wine(env, os.path.join(program_dir, "uninstall.exe"), "/S")
    if os.path.exists(questions):
        os.remove(questions)

    wine(env, setup, "/S")
    for name in ("itogtest.exe", "itogtest-editor.exe", "itogtest-qfile.exe", "uninstall.exe",
                 "Qt6Core.dll", os.path.join("platforms", "qwindows.dll")):
        if not os.path.isfile(os.path.join(program_dir, name)):
            fail("after /S no %s in %s" % (name, program_dir))
    for name in ("Итоговый тест.lnk", "Редактор вопросов.lnk"):
        if not os.path.isfile(os.path.join(menu, name)):
            fail("after /S no shortcut %s in %s" % (name, menu))
    with open(questions, "rb") as f:
        if f.read() != sample:
            fail("%s is not a copy of the sample" % questions)
    if not registered(env):
        fail("no entry %s" % KEY)
    print("wine installer: /S installed into C:\\Program Files\\itogtest, q.txt in C:\\ProgramData\\itogtest, "
          "shortcuts in the Start menu, an entry in Установка и удаление программ", flush=True)

    shown = quiz_starts_from_menu(env)
    if shown != "Регистрация":
        fail("the Start-menu shortcut showed %r, want the quiz's «Регистрация»" % shown)
    print("wine installer: the shortcut started the quiz on C:\\ProgramData\\itogtest\\q.txt", flush=True)

    # The teacher's own questions, then an upgrade over them.
    teachers = sample.replace("Европе".encode("cp1251"), "Евразии".encode("cp1251"), 1)
    if teachers == sample:
        fail("the sample no longer holds the word the test changes")
    with open(questions, "wb") as f:
        f.write(teachers)
    wine(env, setup, "/S")
    with open(questions, "rb") as f:
        if f.read() != teachers:
            fail("installing again replaced the teacher's q.txt")
    print("wine installer: installing again kept the teacher's q.txt", flush=True)

    # A teacher's own files in the program's folder, one where the installer
    # has a folder of its own: the uninstall takes its files, not hers.
    hers = {os.path.join("images", "моё фото.jpg"): b"\xff\xd8 hers", "заметки.txt": b"her notes"}
    for name, data in hers.items():
        with open(os.path.join(program_dir, name), "wb") as f:
            f.write(data)
    wine(env, os.path.join(program_dir, "uninstall.exe"), "/S")
    left = tree(program_dir) if os.path.exists(program_dir) else {}
    if left != hers:
        fail("after the uninstall %s holds %s, want only the teacher's %s" % (program_dir, sorted(left), sorted(hers)))
    shutil.rmtree(program_dir)
    if os.path.exists(menu):
        fail("after the uninstall the Start-menu folder is left")
    if registered(env):
        fail("after the uninstall the entry %s is left" % KEY)
    with open(questions, "rb") as f:
        if f.read() != teachers:
            fail("the uninstall took the teacher's q.txt")
    print("wine installer: /S uninstall removed the program, its shortcuts and its entry, and kept q.txt and "
          "the teacher's files in the program's folder", flush=True)

    finish_page_starts_quiz(env, setup, questions)
    wine(env, os.path.join(program_dir, "uninstall.exe"), "/S")

    install_beside_teachers_files(env, setup, sample)


if __name__ == "__main__":
    main()
