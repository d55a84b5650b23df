#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Orca, the screen reader, with its speech written to a file instead of a
synthesizer.

Each thing Orca says becomes one JSON line of LOG: {"speak": text,
"interrupt": bool} for speech, {"key": text} for an echoed key, {"stop": true}
when Orca cuts its speech short, each with "t", the system's monotonic clock
in seconds when it was given. The file is flushed line by line, so a test
can follow what is said while Orca runs. Orca's settings live in PREFS_DIR.
This is Orca's own start-up without its check for another instance of the
user's: the run is in a private session of its own. Orca 43 (Debian 12) and
Orca 48 (Debian 13) alike: the speech server answers to the camelCase names
of the one and the snake_case names of the other.

Usage: orca_speechlog.py LOG PREFS_DIR
"""

import json
import sys
import time

from orca import orca, settings_manager, speechserver

_log = None


def _write(entry):
    entry["t"] = time.monotonic()
    _log.write(json.dumps(entry, ensure_ascii=False) + "\n")
    _log.flush()


class SpeechServer(speechserver.SpeechServer):
    """A speech server that only writes down what it is given."""

    _server = None

    @staticmethod
    def getFactoryName():
        return "Speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    get_speech_server = getSpeechServer

    @staticmethod
    def shutdownActiveServers():
        pass

    def getInfo(self):
        return ["Speech log", "speechlog"]

    get_info = getInfo

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _write({"speak": text, "interrupt": bool(interrupt)})

    def speakCharacter(self, character, acss=None):
        _write({"speak": character, "interrupt": True})

    speak_character = speakCharacter

    def speakKeyEvent(self, event, acss=None):
        for name in ("get_key_name", "getKeyName"):
            if hasattr(event, name):
                _write({"key": getattr(event, name)()})
                return
        _write({"key": str(event.event_string)})

    speak_key_event = speakKeyEvent

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            _write({"speak": context.utterance, "interrupt": False})

    say_all = sayAll

    def stop(self):
        _write({"stop": True})


def main():
    global _log
    log_path, prefs_dir = sys.argv[1], sys.argv[2]
    _log = open(log_path, "a", encoding="utf-8")
    # Orca finds its speech factory by module name.
    sys.modules["itog_speechlog"] = sys.modules[__name__]
    if hasattr(settings_manager, "get_manager"):
        manager = settings_manager.get_manager()
    else:
        manager = settings_manager.getManager()
    manager.activate(prefs_dir, {"enableSpeech": True, "speechServerFactory": "itog_speechlog",
                                 "speechServerInfo": None})
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
