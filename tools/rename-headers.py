#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Name each header that holds one main class after that class.

Usage:  rename-headers.py [--check] [REPO]      (REPO defaults to .)

For every entry of RENAMES (old header path -> new file stem) it
  1. git mv's the header, and the source file of the same stem beside it, when the
     old file is there and the new one is not;
  2. replaces every mention of the old file names (include lines, bare or by path
     from the root; source lists of CMakeLists.txt and *.cmake; comments and docs)
     by the new ones, in every file git tracks or sees untracked (ignore rules
     honoured). A mention is the whole file name: "uMain.h" is not "uMainExp.h";
  3. lets clang-format sort the include blocks it touched (only the changed lines).

Safe to re-run on a tree where some or all of it is done, or where new code still
names the old files: moves happen once, mentions are rewritten every time. The old
names are unique in the tree, so a bare name cannot mean another file; the script
refuses to move onto an existing file and says so.

Headers that are the home of a family (TRtShapeSeries.h, uMeterGauges.h,
IViewWindows.h, ParseClass.h ...), or that hold functions and constants rather than
a main class (RtHelpers.h, uZipArchive.h, SensorSlots.h ...), keep their names.
"""

import argparse
import os
import re
import subprocess
import sys

# old header (path from the root) -> new stem; the main class it holds.
RENAMES = [
    ("base/IniFile.h", "TIniFile"),
    ("chart/RtSymbolStamp.h", "TRtSymbolStamp"),
    ("chart/math/RtPointMapping.h", "TRtPointMapping"),
    ("chart/math/RtValueEnvelope.h", "TRtValueEnvelope"),
    ("chartview/frame/uChartTangent.h", "TChartTangent"),
    ("engine/calc/uAcceleration.h", "TJSDManager"),
    ("engine/calc/uCalcRegistry.h", "TCalcClassRegistry"),
    ("engine/calc/uCalcSensorSource.h", "ICalcSensorSource"),
    ("engine/calc/uGDM.h", "TGDMCalculator"),
    ("engine/calc/uGDMManage.h", "TGDMManager"),
    # The base class and its seven kinds: the family's home.
    ("engine/calc/uZD.h", "TZDCalculators"),
    ("engine/calc/uZDManager.h", "TZDManager"),
    ("engine/core/uGlobal.h", "TGlobals"),
    ("engine/core/uLanguageConst.h", "TLanguageTexts"),
    ("engine/core/uSingleInstance.h", "TSingleInstance"),
    ("engine/sensors/uSensorAdapters.h", "TSensorLibraryAdapter"),
    ("engine/sensors/uSensorDLL.h", "TSensorDLLDeclare"),
    ("engine/sensors/uVarNamesManager.h", "TVarNamesManager"),
    ("engine/startup/uAppObjects.h", "TAppObjects"),
    ("engine/storeddata/uCsvTable.h", "TCsvTable"),
    ("engine/storeddata/uExplain.h", "TExplain"),
    ("formula/FormExpr.h", "TFormulaParser"),
    ("formula/ParseCompiler.h", "TExprCompiler"),
    ("formula/ParseEvalChain.h", "TEvalChain"),
    ("formula/ParseExpr.h", "TExpressionParser"),
    ("formula/coreFormula.h", "TFormula"),
    ("portlink/PortDevice.h", "TPortDevice"),
    ("portlink/ReportQueue.h", "TReportQueue"),
    ("portlink/SerialPort.h", "TSerialPort"),
    ("portlink/UsbCollector.h", "TUsbCollector"),
    ("readout/uSiphonSettings.h", "TSiphonSettings"),
    ("sensorlib/CalibrationDialog.h", "TCalibrationDialog"),
    ("sensorlib/CalibrationTexts.h", "TCalibrationTexts"),
    ("sensorlib/ChannelTable.h", "TChannelTable"),
    ("sensorlib/GaugeState.h", "TGaugeState"),
    ("ui/dialogs/uDialogGuard.h", "TButtonClosedDialog"),
    ("ui/exp/uMainExp.h", "TfMainExp"),
    ("ui/forms/uAppConfig.h", "TFrmAppConfig"),
    ("ui/forms/uProcessAnimator.h", "TfProcessAnimator"),
    ("ui/forms/uStatus.h", "TFrmStatus"),
    ("ui/forms/uWelcome.h", "TfWelcome"),
    ("ui/report/uReportIndents.h", "TParagraphIndents"),
    ("ui/uLanguages.h", "TdmLanguages"),
    ("ui/uMain.h", "TfMain"),
    ("widgets/uPrompt.h", "TFrmPrompt"),
]

SOURCE_PARTNERS = (".cpp",)
TEXT_EXT = (".cpp", ".cc", ".c", ".h", ".hpp", ".inc", ".cmake", ".txt", ".md", ".sh", ".py", ".in", ".qrc", ".ui")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"')


def git(repo, *args):
    return subprocess.check_output(["git", "-C", repo] + list(args), text=True)


def tree_files(repo):
    out = git(repo, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
    return sorted({f for f in out.split("\0") if f and os.path.isfile(os.path.join(repo, f))})


def moves():
    """(old path, new path) for every header and its source partner."""
    for header, stem in RENAMES:
        folder, name = os.path.split(header)
        old_stem = name[: -len(".h")]
        yield header, os.path.join(folder, stem + ".h")
        for ext in SOURCE_PARTNERS:
            yield os.path.join(folder, old_stem + ext), os.path.join(folder, stem + ext)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("repo", nargs="?", default=".")
    ap.add_argument("--check", action="store_true", help="change nothing; exit 1 if anything would change")
    args = ap.parse_args()
    repo = os.path.abspath(args.repo)

    problems = []
    pending = 0
    files = tree_files(repo)
    names = {}
    for f in files:
        names.setdefault(os.path.basename(f), []).append(f)

    replacements = {}
    for old, new in moves():
        old_abs, new_abs = os.path.join(repo, old), os.path.join(repo, new)
        old_name, new_name = os.path.basename(old), os.path.basename(new)
        if len(names.get(old_name, [])) > 1:
            problems.append(f"{old_name} names more than one file: {names[old_name]}; not renamed")
            continue
        if os.path.exists(old_abs):
            if os.path.exists(new_abs):
                problems.append(f"{new} is there already; {old} not moved")
                continue
            pending += 1
            if not args.check:
                tracked = subprocess.run(["git", "-C", repo, "ls-files", "--error-unmatch", old],
                                         capture_output=True).returncode == 0
                if tracked:
                    git(repo, "mv", old, new)
                else:
                    os.rename(old_abs, new_abs)
        elif not os.path.exists(new_abs):
            continue  # neither there: the pair has no source file of that stem
        replacements[old_name] = new_name

    if replacements:
        pattern = re.compile(r"(?<![\w.\-])(" + "|".join(re.escape(n) for n in replacements) + r")(?![\w\-])")
        for f in tree_files(repo):
            if not f.endswith(TEXT_EXT) and os.path.basename(f) != "CMakeLists.txt":
                continue
            # The table of old names above must survive a run, or the next run has nothing to match.
            if os.path.abspath(os.path.join(repo, f)) == os.path.abspath(__file__):
                continue
            path = os.path.join(repo, f)
            with open(path, encoding="utf-8", errors="surrogateescape", newline="") as fh:
                text = fh.read()
            new_text = pattern.sub(lambda m: replacements[m.group(1)], text)
            if new_text == text:
                continue
            pending += 1
            if args.check:
                continue
            with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as fh:
                fh.write(new_text)
            if f.endswith((".cpp", ".cc", ".c", ".h", ".hpp")):
                old_lines = text.splitlines()
                new_lines = new_text.splitlines()
                changed = [i + 1 for i, (a, b) in enumerate(zip(old_lines, new_lines))
                           if a != b and INCLUDE_RE.match(b)]
                if changed:
                    subprocess.run(["clang-format", "-i", "--style=file"] + [f"--lines={n}:{n}" for n in changed]
                                   + [f], cwd=repo, check=True)

    for p in problems:
        print(p, file=sys.stderr)
    print(f"{'would change' if args.check else 'changed'} {pending} files and moves; {len(problems)} problems")
    if problems:
        return 2
    return 1 if (args.check and pending) else 0


if __name__ == "__main__":
    sys.exit(main())
