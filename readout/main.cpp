// Siphon: reads the runs the collector stored on its own into ".zqv" files, or
// clears the collector's memory. One window, one thread.

#include <QApplication>

#include "TFMain.h"
#include "TQtMessageSink.h"
#include "uGlobal.h"
#include "uMsgBox.h"

using namespace qlx;

int main(int argc, char** argv)
{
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
