#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Saves into a class folder that a student's account can write, run as two
real accounts: a teacher and a student, made for the test (useradd) and
removed after it (userdel). The student plants a file or a link; the teacher
runs the real question tool:

  two_accounts.py QFILE

Each case prepares the class folder as the student (or as root for what only
an administrator makes), runs "QFILE build … -o …/q.txt" as the teacher and
checks what the teacher was told and what is on disk afterwards. Needs root
to make the accounts: otherwise it exits with 77, which CTest counts as a skip.
"""

import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

SKIP = 77


def fail(message):
    print("two_accounts: FAILED: %s" % message, file=sys.stderr)
    sys.exit(1)


class Account:
    """An account of the test's own, with a home folder in base."""

    def __init__(self, role, base):
        self.name = "itq%s%d" % (role, os.getpid())
        self.home = os.path.join(base, "home-" + role)
        os.mkdir(self.home, 0o700)
        subprocess.run(["useradd", "-M", "-d", self.home, "-s", "/usr/sbin/nologin", self.name],
                       check=True)
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        os.chown(self.home, self.uid, self.gid)
        self.runtime = os.path.join(self.home, "run")
        self.tmp = os.path.join(self.home, "tmp")
        for folder in (self.runtime, self.tmp):
            os.mkdir(folder, 0o700)
            os.chown(folder, self.uid, self.gid)

    def run(self, command, cwd):
        env = {"HOME": self.home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "USER": self.name,
               "XDG_RUNTIME_DIR": self.runtime, "TMPDIR": self.tmp, "QT_QPA_PLATFORM": "offscreen"}
        # A sanitizer build keeps its options and suppressions.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        return subprocess.run(["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--init-groups"]
                              + command, cwd=cwd, env=env, capture_output=True, text=True)

    def remove(self):
        subprocess.run(["userdel", self.name], check=False)


def question_text(letter):
    blocks = []
    for n in range(1, 11):
        blocks.append("Вопрос: Вопрос %d %s?\nА) один\nБ) два\nВ) три\nГ) четыре\nОтвет: %s\n"
                      % (n, letter, letter))
    return "\n".join(blocks)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def owner_mode(path):
    st = os.lstat(path)
    return st.st_uid, stat.S_IMODE(st.st_mode)


def main():
    if len(sys.argv) != 2:
        fail("usage: two_accounts.py QFILE")
    qfile = os.path.abspath(sys.argv[1])
    if os.geteuid() != 0:
        print("two_accounts: making accounts needs root; skipped")
        return SKIP
    for program in ("useradd", "userdel", "setpriv"):
        if shutil.which(program) is None:
            fail("missing %s (passwd, util-linux)" % program)

    base = tempfile.mkdtemp(prefix="itogtest-accounts-")
    os.chmod(base, 0o755)
    teacher = student = None
    failures = []
    try:
        teacher = Account("t", base)
        student = Account("s", base)
        # The teacher's new questions, an older q.txt and a private file of hers.
        text = os.path.join(teacher.home, "вопросы.txt")
        with open(text, "w", encoding="utf-8") as f:
            f.write(question_text("Б"))
        os.chown(text, teacher.uid, teacher.gid)
        made = teacher.run([qfile, "build", text, "-o", os.path.join(teacher.home, "old.txt")], teacher.home)
        if made.returncode != 0:
            fail("cannot build the old file: " + made.stdout + made.stderr)
        private = os.path.join(teacher.home, "private.txt")
        with open(private, "wb") as f:
            f.write(b"the teacher's own notes\n")
        os.chown(private, teacher.uid, teacher.gid)
        os.chmod(private, 0o600)
        with open(text, "w", encoding="utf-8") as f:
            f.write(question_text("В"))

        # name, the class folder's mode, who makes q.txt there and how, and
        # what is expected: "replaced" (the teacher's own file with the new
        # bytes), "refused" (a part of the message) or "in place".
        cases = [
            ("planted link", 0o777, "student", "link", 0, ("refused", ": это символьная ссылка пользователя «%s» на «%s»"
                                                         % (student.name, private))),
            ("planted link, sticky folder", 0o1777, "student", "link", 0,
             ("refused", "символьная ссылка пользователя «%s»" % student.name)),
            ("the teacher's own link", 0o777, "teacher", "link", 0, ("replaced", None)),
            ("planted 0666 file", 0o777, "student", "file", 0o666, ("replaced", None)),
            ("planted 0644 file", 0o777, "student", "file", 0o644, ("replaced", None)),
            ("planted 0666 file, sticky folder", 0o1777, "student", "file", 0o666,
             ("refused", "файл принадлежит пользователю «%s»: удалите его или сохраните в другую папку"
              % student.name)),
            ("planted 0644 file, sticky folder", 0o1777, "student", "file", 0o644,
             ("refused", "файл принадлежит пользователю «%s»: удалите его или сохраните в другую папку"
              % student.name)),
            # The teacher's own file, left writable by all, in a folder only
            # root may write: written in place, the copy of the old file in her
            # own data folder, write access for others taken away.
            ("own 0666 file, root's folder", 0o755, "teacher", "file", 0o666, ("in place", None)),
        ]
        for number, (name, folder_mode, maker, kind, mode, (expect, detail)) in enumerate(cases):
            folder = os.path.join(base, "class%d" % number)
            os.mkdir(folder)
            os.chmod(folder, folder_mode)
            q = os.path.join(folder, "q.txt")
            who = student if maker == "student" else teacher
            if kind == "link":
                # The student's link points at the teacher's private file; the
                # teacher's own at a q.txt in her home.
                pointed = private
                if maker == "teacher":
                    pointed = os.path.join(teacher.home, "linked-q.txt")
                    shutil.copy(os.path.join(teacher.home, "old.txt"), pointed)
                    os.chown(pointed, teacher.uid, teacher.gid)
                os.symlink(pointed, q)
                os.lchown(q, who.uid, who.gid)
            else:
                shutil.copy(os.path.join(teacher.home, "old.txt"), q)
                os.chown(q, who.uid, who.gid)
                os.chmod(q, mode)
            before = {p: (read(p), owner_mode(p)) for p in (q, private)}
            link_before = os.readlink(q) if kind == "link" else None
            shutil.rmtree(os.path.join(teacher.home, ".local"), ignore_errors=True)

            run = teacher.run([qfile, "build", text, "-o", q], teacher.home)
            said = "%s\nstatus %d\n%s%s" % (name, run.returncode, run.stdout, run.stderr)
            problems = []
            if expect == "refused":
                if run.returncode != 2 or detail not in run.stderr or "Записан" in run.stdout:
                    problems.append("not refused as expected")
                if kind == "link" and (not os.path.islink(q) or os.readlink(q) != link_before):
                    problems.append("the link was changed")
                for p, (data, om) in before.items():
                    if read(p) != data or owner_mode(p) != om:
                        problems.append("%s was changed" % p)
            else:
                if run.returncode != 0 or "Записан" not in run.stdout:
                    problems.append("not written")
                written = os.path.realpath(q)
                if read(written) == before[q][0]:
                    problems.append("still the old bytes")
                uid, written_mode = owner_mode(written)
                if uid != teacher.uid:
                    problems.append("owned by uid %d, not the teacher" % uid)
                if written_mode & 0o002:
                    problems.append("others may write it (mode %o)" % written_mode)
                if kind == "link" and (not os.path.islink(q) or os.readlink(q) != link_before):
                    problems.append("the teacher's own link is no longer the same link")
                if read(private) != before[private][0]:
                    problems.append("the private file was changed")
                # The student can no longer change the file the quiz reads.
                tamper = student.run(["sh", "-c", "printf x >> q.txt"], folder)
                if tamper.returncode == 0:
                    problems.append("the student could still write it")
                leftovers = sorted(set(os.listdir(folder)) - {"q.txt"})
                if leftovers:
                    problems.append("left behind: %s" % leftovers)
                backups = os.path.join(teacher.home, ".local/share/itogtest/backups")
                kept = sorted(os.listdir(backups)) if os.path.isdir(backups) else []
                if expect == "in place":
                    if len(kept) != 1:
                        problems.append("backups kept: %s" % kept)
                    else:
                        copy = os.path.join(backups, kept[0])
                        if read(copy) != before[q][0]:
                            problems.append("the backup does not hold the old file")
                        if owner_mode(copy) != (teacher.uid, 0o600) or owner_mode(backups)[1] != 0o700:
                            problems.append("the backup is not the teacher's alone: %s %s"
                                            % (owner_mode(copy), owner_mode(backups)))
                        if "копия прежнего файла — «%s»" % copy not in run.stdout:
                            problems.append("the tool does not name the backup")
                    if os.listdir(teacher.tmp):
                        problems.append("something left in the temporary folder: %s" % os.listdir(teacher.tmp))
                elif kept:
                    problems.append("a backup for a replacing save: %s" % kept)
            if problems:
                failures.append(said + "  -> " + "; ".join(problems))
            else:
                print("ok: " + name)
    finally:
        for account in (teacher, student):
            if account:
                account.remove()
        shutil.rmtree(base, ignore_errors=True)
    if failures:
        fail("\n\n".join(failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
