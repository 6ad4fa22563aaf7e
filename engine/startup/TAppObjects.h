// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <memory>

namespace qlx {

class TSensorDLLDeclare;
class TSensorLibraryAdapter;
class TCalibrationLinkAdapter;
class TUSBComm;
class TConnectAnswerReader;
class TQLX_Ver35ProtocolParser;
class TVarNamesManager;
class TGDMManager;
class TZDManager;
class TJSDManager;
class TFilter;
class TWorkBook;

// The objects that live for the whole process, created in a fixed order at start-up.
// The link and its parser exist only for the interface settings 0, 1, 2 and 9.
struct TAppObjects {
    TAppObjects();
    ~TAppObjects();

    std::unique_ptr<TSensorDLLDeclare> SensorDll;
    std::unique_ptr<TSensorLibraryAdapter> SensorAdapter;
    std::unique_ptr<TQLX_Ver35ProtocolParser> LinkParser;
    std::unique_ptr<TUSBComm> LinkObject;
    // What the sensor library's calibration dialog is handed (SetQlxcomm).
    std::unique_ptr<TCalibrationLinkAdapter> CalibrationLink;
    // Reads the collector's answer to the start-up connect command while the start
    // window shows; gone once the answer is in or the experiment takes the link.
    std::unique_ptr<TConnectAnswerReader> ConnectAnswer;
    std::unique_ptr<TVarNamesManager> VarNamesManager;
    std::unique_ptr<TGDMManager> GdmManager;
    std::unique_ptr<TZDManager> ZdManager;
    std::unique_ptr<TJSDManager> JsdManager;
    std::unique_ptr<TFilter> GlobalFilter;
    bool CalculatorClassesRegistered = false;
    // The open experiment's workbook (set and freed by the experiment window). Last,
    // so it and its threads go before the objects they use.
    std::unique_ptr<TWorkBook> CurrentWorkBook;
};

// The current set's objects.
TAppObjects& App();

// The open experiment's workbook, or null.
TWorkBook* CurrentWorkBook();

enum class TStartupResult {
    Ready,     // every application object exists
    Terminate, // the sensor library is missing: the program must end
};

// Creates the objects that live for the whole process, in their fixed order:
// diagnostic lists, calculator classes, settings, language texts, the sensor library,
// the device link with its parser, variable names and sensor-ID constants, the
// collector's connect sequence, the calculator managers and the filter.
TStartupResult InitApplicationObjects();

// Frees them in reverse; when a restart was requested, writes the restart keys,
// deletes the temporary folder and starts the program again.
void FreeApplicationObjects();

// A new experiment: re-creates the per-experiment objects.
void ResetExperimentObjects();

// The sensor library file for the current interface setting.
QString SensorLibraryPath();

// Whether an interface setting gets a device link (0, 1, 2 and 9).
bool InterfaceHasLink(int interfaceType);

} // namespace qlx
