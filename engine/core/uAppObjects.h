#pragma once

#include <QString>

namespace qlx {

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

} // namespace qlx
