#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""QLX and Siphon as a screen reader meets them, through AT-SPI: every control that
takes the focus in every window they open has a name, in Chinese, English and
Russian; and what happens without a change of focus (a run starts, pauses, goes on
and stops, the collector goes and comes back, an error) reaches the reader as news
in the same language. Run inside a session bus and an X server of its own
(atspi_names.cmake).
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LANGUAGES = {0: "Chinese", 1: "English", 2: "Russian"}
# The column of each language in the language table (key, English, Chinese, Russian).
LAG_COLUMN = {0: 2, 1: 1, 2: 3}
# The run buttons as the experiment window names them.
RUN_BUTTONS = {
    "start": {0: "\u5f00\u59cb", 1: "Start", 2: "\u0421\u0442\u0430\u0440\u0442"},
    "pause": {0: "\u6682\u505c", 1: "Pause", 2: "\u041f\u0430\u0443\u0437\u0430"},
}


def start_registry():
    # The accessibility bus and its registry, as a desktop session starts them.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return launcher


def write_setup(bin_dir, home, language):
    folder = os.path.join(home, "qlx")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(bin_dir, "setup.ini"), encoding="utf-8-sig", errors="replace") as f:
        lines = f.read().splitlines()
    out, section = [], ""
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped.lower()
        key = stripped.split("=", 1)[0].strip().lower()
        if section == "[language]" and key == "active":
            line = "Active=%d" % language
        elif section == "[config]" and key == "interface":
            line = "Interface=2"
        out.append(line)
    with open(os.path.join(folder, "setup.ini"), "w", encoding="utf-8") as f:
        f.write("\r\n".join(out) + "\r\n")


def start_emulator(bin_dir, log_path, link):
    log = open(log_path, "w")
    # Through a link that outlives the terminal: a pulled line comes back under it.
    emulator = subprocess.Popen([os.path.join(bin_dir, "collector-emulator"), "--sensor", "1:2", "--sensor", "2:12",
                                 "--link", link], stdout=log, stderr=subprocess.STDOUT)
    for _ in range(100):
        with open(log_path) as f:
            first = f.readline().strip()
        if first:
            return emulator, link
        time.sleep(0.1)
    emulator.kill()
    raise RuntimeError("the collector emulator reported no terminal")


def find_app(pyatspi, name, pid, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.25)
    return None


def unnamed_controls(pyatspi, app):
    found, seen = [], 0
    # Cells of a long table or list are read with their column; their own names
    # come from the data and are checked by the table's own tests.
    containers = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE}

    def walk(node, path):
        nonlocal seen
        seen += 1
        try:
            states = node.getState()
            role = node.getRoleName()
            name = (node.name or "").strip()
        except Exception:
            return
        where = path + "/" + role
        if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING) and not name:
            found.append(where)
        if name:
            where += "[" + name[:30] + "]"
        if node.getRole() in containers:
            return
        for i in range(min(node.childCount, 400)):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, where)

    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None:
            walk(window, "")
    return found, seen


def language_texts(bin_dir, language, keys):
    texts = {}
    with open(os.path.join(bin_dir, "Lang", "Variables.lag"), encoding="utf-8-sig") as f:
        for line in f:
            fields = line.rstrip("\r\n").split("\t")
            if fields and fields[0] in keys and len(fields) > LAG_COLUMN[language]:
                texts[fields[0]] = fields[LAG_COLUMN[language]]
    missing = set(keys) - set(texts)
    if missing:
        raise RuntimeError("the language table lacks %s" % ", ".join(sorted(missing)))
    return texts


class News:
    """What the reader hears from the notification objects of one program."""

    def __init__(self, pyatspi, pid):
        from gi.repository import GLib
        self.pyatspi, self.pid, self.heard, self.roles = pyatspi, pid, [], set()
        self.context = GLib.MainContext.default()
        self.events = ("object:property-change:accessible-name", "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(self.on_event, *self.events)

    def close(self):
        self.pyatspi.Registry.deregisterEventListener(self.on_event, *self.events)

    def on_event(self, event):
        try:
            source = event.source
            if source is None or source.get_process_id() != self.pid:
                return
            role = source.getRole()
            self.roles.add(source.getRoleName())
            if role != self.pyatspi.ROLE_NOTIFICATION:
                return
            if event.type.startswith("object:property-change"):
                text = event.any_data if isinstance(event.any_data, str) else source.name
            elif event.detail1 == 1:
                text = source.name
            else:
                return
            if text:
                self.heard.append(text)
        except Exception:
            pass

    def pump(self, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            while self.context.pending():
                self.context.iteration(False)
            time.sleep(0.02)

    def wait_for(self, text, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if text in self.heard:
                return True
            self.pump(0.1)
        return text in self.heard


def find_button(pyatspi, app, name):
    found = []

    def walk(node, depth):
        if found or depth > 40:
            return
        try:
            states = node.getState()
            if (node.getRole() == pyatspi.ROLE_PUSH_BUTTON and (node.name or "").strip() == name and
                    states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_SENSITIVE)):
                found.append(node)
                return
            for i in range(min(node.childCount, 400)):
                child = node.getChildAtIndex(i)
                if child is not None:
                    walk(child, depth + 1)
        except Exception:
            return

    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), 0)
    return found[0] if found else None


def press(pyatspi, app, language, button):
    name = RUN_BUTTONS[button][language]
    deadline = time.time() + 10
    while time.time() < deadline:
        node = find_button(pyatspi, app, name)
        if node is not None:
            node.queryAction().doAction(0)
            return True
        time.sleep(0.25)
    return False


def check_news(pyatspi, app, pid, bin_dir, language, emulator):
    """Runs through a lesson by the reader's own means and listens for its news."""
    keys = ["UAnnounce_RunStarted", "UAnnounce_RunPaused", "UAnnounce_RunResumed", "UAnnounce_RunStopped",
            "UAnnounce_LinkLost", "UAnnounce_LinkBack", "UUSBCOMM_LinkLostRun"]
    text = language_texts(bin_dir, language, keys)
    news = News(pyatspi, pid)
    problems = []
    try:
        # A second run would first ask about the rows of the first: one run, paused and
        # resumed, ended by pulling the line (gone, the run stopped, the error), and
        # the line back.
        steps = [("start", ["UAnnounce_RunStarted"]), ("pause", ["UAnnounce_RunPaused"]),
                 ("start", ["UAnnounce_RunResumed"]),
                 ("pull", ["UAnnounce_LinkLost", "UAnnounce_RunStopped", "UUSBCOMM_LinkLostRun",
                           "UAnnounce_LinkBack"])]
        for step, expected in steps:
            news.heard.clear()
            if step == "pull":
                emulator.send_signal(signal.SIGUSR1)
            elif not press(pyatspi, app, language, step):
                problems.append("qlx: no button %r to press" % RUN_BUTTONS[step][language])
                break
            for key in expected:
                if not news.wait_for(text[key], 20):
                    problems.append("qlx: after %s, no news %r (heard %r; roles %s)" %
                                    (step, text[key], news.heard, sorted(news.roles)))
            print("%s, after %s: heard %s" % (LANGUAGES[language], step, " | ".join(news.heard)))
            news.pump(1.0)
    finally:
        news.close()
    return problems


def check(pyatspi, command, env, name, least, after=None):
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        app = find_app(pyatspi, name, proc.pid, 30)
        if app is None:
            return ["%s: never appeared on the accessibility bus" % name]
        # Windows settle: the start window fills in once the collector answers.
        time.sleep(3)
        # On a busy machine the window's tree reaches the bus later than the
        # application object does: read it again until it is there, for a while.
        deadline = time.time() + 30
        found, seen = unnamed_controls(pyatspi, app)
        while seen < least and time.time() < deadline:
            time.sleep(0.5)
            found, seen = unnamed_controls(pyatspi, app)
        # Fewer objects than the window has controls: the tree is not exposed.
        if seen < least:
            return ["%s: only %d objects exposed" % (name, seen)]
        problems = ["%s: unnamed control %s" % (name, where) for where in found]
        if after is not None:
            problems += after(app, proc.pid)
        return problems
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)

    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    os.environ.pop("QT_ACCESSIBILITY", None)
    launcher = start_registry()
    import pyatspi  # after the bus is up: it connects on import

    problems = []
    try:
        for index, language in LANGUAGES.items():
            home = tempfile.mkdtemp(prefix="qlx-atspi-")
            try:
                write_setup(bin_dir, home, index)
                emulator, port = start_emulator(bin_dir, os.path.join(home, "emulator.log"),
                                                os.path.join(home, "collector"))
                try:
                    env = dict(os.environ, XDG_DATA_HOME=home, PORTLINK_SERIAL_PORT=port)
                    runtime = os.path.join(home, "runtime")
                    os.makedirs(runtime, mode=0o700)
                    env["XDG_RUNTIME_DIR"] = runtime
                    def news(app, pid, index=index, emulator=emulator):
                        return check_news(pyatspi, app, pid, bin_dir, index, emulator)

                    for program, least, after in (("qlx", 100, news), ("siphon", 8, None)):
                        for line in check(pyatspi, [os.path.join(bin_dir, program)], env, program, least, after):
                            problems.append("%s, %s" % (language, line))
                finally:
                    emulator.terminate()
                    emulator.wait(10)
            finally:
                shutil.rmtree(home, ignore_errors=True)
    finally:
        launcher.terminate()
        launcher.wait(10)

    for line in problems:
        print(line)
    print("%d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
