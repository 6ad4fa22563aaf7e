// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SensorCatalogue.h"

#include <QString>

namespace qlx::gauge {

// The calibration dialog's texts. The library carries its own, one set per
// language, under the program's key names; Value, Failed and NoLink are its own.
struct TCalibrationTexts {
    QString UCalibration_Exit;
    QString UCalibration_Return;
    QString UCalibration_Calibrate;
    QString UCalibration_Zero;
    QString UCalibration_Channel;
    QString UCalibration_NoSensor;
    QString UCalibration_NoCalibrate;
    QString UCalibration_1Temp;
    QString UCalibration_2Cali;
    QString UCalibration_1Low;
    QString UCalibration_2High;
    QString UCalibration_COLOR_QS;
    QString UCalibration_COLOR_LST;
    QString UCalibration_Jz;
    QString UCalibration_WDBC;
    QString Value;
    QString Failed;
    QString NoLink;
};

const TCalibrationTexts& CalibrationTexts(TLanguage language);

} // namespace qlx::gauge
