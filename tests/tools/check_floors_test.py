#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""tools/check-floors.py over small trees of its own, one include line each.

Usage: check_floors_test.py REPO   (REPO: the tree whose script is tested)
"""

import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(REPO, "tools", "check-floors.py")

# Every case's tree holds these files; the case adds one file with one include line.
TREE = [
    "base/TIniFile.h",
    "engine/core/uGlobal.h",
    "engine/core/uGlobal.cpp",
    "engine/workbook/TWorkBook.h",
    "chartview/frame/TFrame2DChart.h",
    "chartview/controller/uControllerFits.h",
    "ui/main/TFMain.h",
]

# (name, the including file, its include line, passes)
CASES = [
    ("same folder by bare name", "engine/core/uLanguage.cpp", "uGlobal.h", True),
    ("other folder by path from the root", "engine/core/uLanguage.cpp", "engine/workbook/TWorkBook.h", True),
    ("floor below by path from the root", "engine/core/uLanguage.cpp", "base/TIniFile.h", True),
    ("other folder by a path from its own", "engine/core/uLanguage.cpp", "../workbook/TWorkBook.h", True),
    ("generated file not in the tree", "engine/core/uLanguage.cpp", "ui_uLanguage.h", True),
    ("other folder of the same floor by bare name", "engine/core/uLanguage.cpp", "TWorkBook.h", False),
    ("floor below by bare name", "engine/core/uLanguage.cpp", "TIniFile.h", False),
    ("sibling folder by a path from the parent", "chartview/frame/TFrame2DChart.cpp", "controller/uControllerFits.h",
     False),
    ("floor above by path from the root", "engine/core/uLanguage.cpp", "ui/main/TFMain.h", False),
    ("floor above by bare name", "engine/core/uLanguage.cpp", "TFMain.h", False),
]


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as fh:
                fh.write(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckFloors(unittest.TestCase):
    def test_cases(self):
        for name, includer, target, passes in CASES:
            with self.subTest(name):
                files = {path: "" for path in TREE}
                files[includer] = f'#include "{target}"\n'
                result = run_on(files)
                self.assertEqual(result.returncode == 0, passes, result.stdout + result.stderr)
                if not passes:
                    self.assertIn(f"{includer}:1:", result.stdout)

    def test_the_tree_itself_keeps_its_floors(self):
        result = subprocess.run([sys.executable, SCRIPT, REPO], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
