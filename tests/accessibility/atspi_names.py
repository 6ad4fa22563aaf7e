#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""QLX and Siphon as a screen reader meets them, through AT-SPI: every control that
takes the focus in every window they open has a name, in Chinese, English and
Russian. Run inside a session bus and an X server of its own (atspi_names.cmake).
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


def start_emulator(bin_dir, log_path):
    log = open(log_path, "w")
    emulator = subprocess.Popen([os.path.join(bin_dir, "collector-emulator"), "--sensor", "1:2", "--sensor", "2:12"],
                                stdout=log, stderr=subprocess.STDOUT)
    for _ in range(100):
        with open(log_path) as f:
            first = f.readline().strip()
        if first:
            return emulator, first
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


def check(pyatspi, command, env, name, least):
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        app = find_app(pyatspi, name, proc.pid, 30)
        if app is None:
            return ["%s: never appeared on the accessibility bus" % name]
        # Windows settle: the start window fills in once the collector answers.
        time.sleep(3)
        found, seen = unnamed_controls(pyatspi, app)
        # Fewer objects than the window has controls: the tree is not exposed.
        if seen < least:
            return ["%s: only %d objects exposed" % (name, seen)]
        return ["%s: unnamed control %s" % (name, where) for where in found]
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
                emulator, port = start_emulator(bin_dir, os.path.join(home, "emulator.log"))
                try:
                    env = dict(os.environ, XDG_DATA_HOME=home, PORTLINK_SERIAL_PORT=port)
                    runtime = os.path.join(home, "runtime")
                    os.makedirs(runtime, mode=0o700)
                    env["XDG_RUNTIME_DIR"] = runtime
                    for program, least in (("qlx", 100), ("siphon", 8)):
                        for line in check(pyatspi, [os.path.join(bin_dir, program)], env, program, least):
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
