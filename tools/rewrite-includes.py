#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Rewrite quoted include lines so that an include across folders names the file by
its path from the repository root ("engine/core/TIniFile.h"), while an include within
the including file's own folder stays a bare name.

Usage:  rewrite-includes.py [--check] [--no-format] [REPO]     (REPO defaults to .)

Each include is resolved as the compiler resolves a quoted include in this tree:
first the including file's own folder, then the include path. The include path
of every target holds (besides the root) the folders of its sources, so the model
is "any folder of the tree"; a name that more than one folder could supply is
AMBIGUOUS: the line is left as it is and reported, and the exit status is 2.

Safe to re-run: a line already in its final form resolves to itself and is kept;
new files are picked up (tracked and untracked, git's ignore rules honoured).
Lines whose final form would resolve to another file than today (a file of the
same relative path inside the including folder) are also left and reported.

Changed lines are re-sorted inside their include block by clang-format (only those
lines, --lines), as the house style sorts includes; --no-format skips that.
--check changes nothing and exits 1 when some line would change.
"""

import argparse
import os
import re
import subprocess
import sys

SOURCE_EXT = (".cpp", ".cc", ".cxx", ".c", ".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp", ".inl", ".mm")
INCLUDE_RE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"(.*)$')


def tree_files(repo):
    out = subprocess.check_output(
        ["git", "-C", repo, "ls-files", "-z", "--cached", "--others", "--exclude-standard"], text=True
    )
    files = sorted({f for f in out.split("\0") if f and os.path.isfile(os.path.join(repo, f))})
    return files


def build_index(files):
    """Every file by relative path, and every folder (the root is '')."""
    present = set(files)
    folders = {""}
    for f in files:
        d = os.path.dirname(f)
        while d:
            folders.add(d)
            d = os.path.dirname(d)
    # Suffix index: for a name "a/b.h", the files whose path ends with it, so that
    # resolving does not try every folder of the tree for every line.
    by_base = {}
    for f in files:
        by_base.setdefault(os.path.basename(f), []).append(f)
    return present, folders, by_base


def norm(path):
    p = os.path.normpath(path)
    return "" if p == "." else p


def candidates(name, present, folders, by_base):
    """Files the include path (any folder of the tree) could supply for name."""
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


def resolve(includer, name, present, folders, by_base):
    """(file, None) or (None, reason)."""
    own = norm(os.path.join(os.path.dirname(includer), name))
    if own in present:
        return own, None
    found = candidates(name, present, folders, by_base)
    if not found:
        return None, None  # generated (ui_*.h, *.moc) or a system header: not ours
    if len(found) > 1:
        return None, "ambiguous: " + ", ".join(sorted(found))
    return found.pop(), None


def spelling(includer, target):
    if os.path.dirname(target) == os.path.dirname(includer):
        return os.path.basename(target)
    return target


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("repo", nargs="?", default=".")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--no-format", action="store_true")
    args = ap.parse_args()
    repo = os.path.abspath(args.repo)

    files = tree_files(repo)
    present, folders, by_base = build_index(files)
    problems = []
    changed_files = {}
    for f in files:
        if not f.endswith(SOURCE_EXT):
            continue
        path = os.path.join(repo, f)
        with open(path, encoding="utf-8", errors="surrogateescape", newline="") as fh:
            lines = fh.read().splitlines(keepends=True)
        changed_lines = []
        for i, line in enumerate(lines):
            m = INCLUDE_RE.match(line.rstrip("\r\n"))
            if not m:
                continue
            name = m.group(2)
            target, reason = resolve(f, name, present, folders, by_base)
            if reason:
                problems.append(f"{f}:{i + 1}: {name}: {reason}; left as it is")
                continue
            if target is None:
                continue
            new = spelling(f, target)
            if new == name:
                continue
            # The new spelling must reach the same file, and only it.
            check, why = resolve(f, new, present, folders, by_base)
            if check != target:
                problems.append(f"{f}:{i + 1}: {name}: {new} would reach {check or why}; left as it is")
                continue
            ending = line[len(line.rstrip("\r\n")):]
            lines[i] = f'{m.group(1)}"{new}"{m.group(3)}{ending}'
            changed_lines.append(i + 1)
        if changed_lines:
            changed_files[f] = changed_lines
            if not args.check:
                with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as fh:
                    fh.write("".join(lines))

    if changed_files and not args.check and not args.no_format:
        for f, numbers in changed_files.items():
            cmd = ["clang-format", "-i", "--style=file"] + [f"--lines={n}:{n}" for n in numbers] + [f]
            subprocess.run(cmd, cwd=repo, check=True)

    for p in problems:
        print(p, file=sys.stderr)
    count = sum(len(v) for v in changed_files.values())
    verb = "would change" if args.check else "changed"
    print(f"{verb} {count} include lines in {len(changed_files)} files; {len(problems)} left for a person")
    if problems:
        return 2
    if args.check and changed_files:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
