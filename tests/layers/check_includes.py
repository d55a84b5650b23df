#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a source file includes a header of a room above its own.

The rooms, lowest first; a file may include its own room and the rooms below.
The programs on top (the quiz's main.cpp, the tool, the editor) include
nothing of each other.
"""
import pathlib
import re
import sys

ROOMS = [
    "platform/text", "platform/system", "platform/runtime", "platform/toolkit",
    "logic", "card", "forms", "authoring",
]
PROGRAMS = ["tools", "editor", "main.cpp"]
# The rooms that must build on QtCore alone: no widget or GUI header.
CORE_ONLY = ["platform/text", "platform/system", "platform/runtime", "logic"]
GUI_HEADER = re.compile(r"#include\s*<(Qt(Gui|Widgets)/|Q(Widget|Application|GuiApplication|Font|Painter|Image|Pixmap|Color|Label|LineEdit|MainWindow)\b)")
INCLUDE = re.compile(r'#include\s*"([^"]+)"')


def room_of(rel):
    for room in ROOMS + PROGRAMS:
        if rel == room or rel.startswith(room + "/"):
            return room
    return None


def rank(room):
    return ROOMS.index(room) if room in ROOMS else len(ROOMS)


def main(root):
    root = pathlib.Path(root)
    faults = []
    # Only the rooms are walked: tests, benchmarks and fuzzers may use any
    # room, and build folders (fresh roots among them) are no source.
    sources = set()
    for room in ROOMS + PROGRAMS:
        place = root / room
        if place.is_file():
            sources.add(place)
        elif place.is_dir():
            sources.update(p for p in place.rglob("*") if p.suffix in (".cpp", ".h"))
    for path in sorted(sources):
        rel = path.relative_to(root).as_posix()
        room = room_of(rel)
        text = path.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.search(line)
            if m and "/" in m.group(1):
                target = room_of(m.group(1))
                if target is None:
                    continue
                upward = rank(target) > rank(room)
                sideways = target != room and target in PROGRAMS and room in PROGRAMS
                if upward or sideways:
                    faults.append(f"{rel}:{number}: {room} includes {m.group(1)} of {target}")
            if room in CORE_ONLY and GUI_HEADER.search(line):
                faults.append(f"{rel}:{number}: {room} is QtCore only, yet includes {line.strip()}")
    for fault in faults:
        print(fault)
    if not faults:
        print("every include points down")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]))
