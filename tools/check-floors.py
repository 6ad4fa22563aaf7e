#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Fails on any include line that runs against the floors of the house.

The floors, each reaching only those below it (CONTRIBUTING.md says why):

    ui -> chartview -> widgets -> engine -> portlink, sensorlib -> base
    chart, formula: self-contained (base only); chartview and ui draw on chart,
    the engine and the fits of chartview/math compute with formula.

An include line is resolved as the compiler resolves a quoted include here: the
including file's own folder first, then any folder of the tree (every target has
its source folders and the root on the include path), so a bare name works as
well as a path from the root. A name more than one folder could supply must be
allowed from every one of them.

Usage: tools/check-floors.py [REPO]   Prints each offending line; exit 1 if any.
"""

import os
import re
import subprocess
import sys

# The floor of a file: the longest prefix listed here.
FLOORS = {
    "base": "shared by every floor: the conversion error, ini files and their 8-bit texts",
    "formula": "the formula engine, plain C++",
    "chart/math": "the chart's maths, no widgets",
    "chart": "the graph control and what it draws",
    "portlink": "the transport library and its serial framing",
    "sensorlib": "the sensor libraries",
    "engine": "the experiment engine, headless",
    "widgets": "the widget floor: message boxes, skins, seams, prompts",
    "chartview/math": "the chart workspace's analysis maths",
    "chartview": "the chart workspace",
    "ui": "the windows of qlx",
    "readout": "Siphon",
    "classview": "the read-only share of a run with the pupils' browsers",
    "tests": "the tests",
    "bench": "the benchmarks",
    "tools": "tools and the collector emulator",
}

# What each floor may reach besides itself. Product floors never reach tests,
# bench or tools.
_BELOW_ENGINE = {"portlink", "sensorlib", "formula", "base"}
_ENGINE = {"engine"} | _BELOW_ENGINE
_PRODUCT = {"base", "formula", "chart/math", "chart", "portlink", "sensorlib", "engine", "widgets",
            "chartview/math", "chartview", "ui", "readout", "classview"}
ALLOWED = {
    "base": set(),
    "formula": {"base"},
    "chart/math": {"base"},
    "chart": {"chart/math", "base"},
    "portlink": {"base"},
    "sensorlib": {"base"},
    "engine": _BELOW_ENGINE,
    "widgets": _ENGINE,
    # A fit of the user's own model is computed with the formula engine.
    "chartview/math": {"chart/math", "formula", "base"},
    "chartview": {"widgets", "chart", "chart/math", "chartview/math"} | _ENGINE,
    "ui": {"chartview", "chartview/math", "widgets", "chart", "chart/math", "classview"} | _ENGINE,
    # Siphon is a program of its own: the engine, the transport and the widget floor.
    "readout": {"widgets"} | _ENGINE,
    # The class view knows nothing of the experiment: the window hands it copies.
    "classview": {"base"},
    # Tests reach whatever they test, the test support and the collector emulator.
    "tests": _PRODUCT | {"tests", "tools"},
    # Benchmarks measure product code only.
    "bench": set(_PRODUCT),
    # Tools (screenshots, the live checks) drive the programs, with the test support.
    "tools": _PRODUCT | {"tests"},
}

SOURCE_EXT = (".cpp", ".cc", ".cxx", ".c", ".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp", ".inl", ".mm")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def floor_of(path):
    best = None
    for floor in FLOORS:
        if path == floor or path.startswith(floor + "/"):
            if best is None or len(floor) > len(best):
                best = floor
    return best


def norm(path):
    p = os.path.normpath(path)
    return "" if p == "." else p


def tree_files(repo):
    out = subprocess.check_output(
        ["git", "-C", repo, "ls-files", "-z", "--cached", "--others", "--exclude-standard"], text=True)
    return sorted({f for f in out.split("\0") if f and os.path.isfile(os.path.join(repo, f))})


def resolve(includer, name, present, folders, by_base):
    own = norm(os.path.join(os.path.dirname(includer), name))
    if own in present:
        return {own}
    found = set()
    if ".." in name.split("/") or name.startswith("./"):
        for folder in folders:
            p = norm(os.path.join(folder, name))
            if p in present:
                found.add(p)
        return found
    for f in by_base.get(os.path.basename(name), []):
        if f == name or f.endswith("/" + name):
            found.add(f)
    return found


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = tree_files(repo)
    present = set(files)
    folders = {""}
    by_base = {}
    for f in files:
        by_base.setdefault(os.path.basename(f), []).append(f)
        d = os.path.dirname(f)
        while d:
            folders.add(d)
            d = os.path.dirname(d)

    offences = 0
    for f in files:
        if not f.endswith(SOURCE_EXT):
            continue
        source_floor = floor_of(f)
        if source_floor is None:
            print(f"{f}: no floor is known for this folder (add it to tools/check-floors.py)")
            offences += 1
            continue
        allowed = ALLOWED[source_floor] | {source_floor}
        with open(os.path.join(repo, f), encoding="utf-8", errors="replace") as fh:
            for number, line in enumerate(fh, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                for target in sorted(resolve(f, m.group(1), present, folders, by_base)):
                    target_floor = floor_of(target)
                    if target_floor not in allowed:
                        print(f"{f}:{number}: {line.strip()}  -> {target}: "
                              f"{source_floor} may not reach {target_floor or 'the root'}")
                        offences += 1
    if offences:
        print(f"{offences} include(s) against the floors", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
