// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Siphon: reads the runs the collector stored on its own into ".zqv" files, or
// clears the collector's memory. One window, one thread.

#include <QApplication>

#include "TFMain.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/uCommandLine.h"
#include "widgets/TQtMessageSink.h"

using namespace qlx;

namespace {

const TProgramInfo kProgramInfo{"siphon", QLX_VERSION_TEXT, "",
                                "Reads the runs that the data collector stored on its own into .zqv files, which\n"
                                "QLX imports, and clears the collector's memory."};

} // namespace

int main(int argc, char** argv)
{
    if (PrintInfoOption(argc, argv, kProgramInfo))
        return 0;
    QApplication app(argc, argv);
    // Folders and the user's copy of setup.ini; the temporary folder stays at exit.
    InitGlobalPaths();
    TQtMessageSink sink;
    if (qEnvironmentVariableIsEmpty("QLX_NONINTERACTIVE"))
        SetMessageSink(&sink);
    int exitCode = 0;
    {
        TFMain window;
        window.show();
        exitCode = app.exec();
    }
    SetMessageSink(nullptr);
    return exitCode;
}
