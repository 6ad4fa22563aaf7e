// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCalibrationTexts.h"

#include <array>

namespace qlx::gauge {

namespace {

// Too few texts leave the rest empty, which the tests catch.
TCalibrationTexts make(const std::array<const char*, 18>& texts)
{
    // The iterator walks the array in the same order as the assignments below, so the n-th text
    // lands in the n-th field; adding or moving a field needs the same change in every language's
    // list. Eighteen texts are read from eighteen slots, so the walk never passes the end.
    auto it = texts.begin();
    auto next = [&it] { return QString::fromUtf8(*it++); }; // nullptr gives an empty text
    TCalibrationTexts t;
    t.UCalibration_Exit = next();
    t.UCalibration_Return = next();
    t.UCalibration_Calibrate = next();
    t.UCalibration_Zero = next();
    t.UCalibration_Channel = next();
    t.UCalibration_NoSensor = next();
    t.UCalibration_NoCalibrate = next();
    t.UCalibration_1Temp = next();
    t.UCalibration_2Cali = next();
    t.UCalibration_1Low = next();
    t.UCalibration_2High = next();
    t.UCalibration_COLOR_QS = next();
    t.UCalibration_COLOR_LST = next();
    t.UCalibration_Jz = next();
    t.UCalibration_WDBC = next();
    t.Value = next();
    t.Failed = next();
    t.NoLink = next();
    return t;
}

} // namespace

const TCalibrationTexts& CalibrationTexts(TLanguage language)
{
    // Function-local statics are built when control first reaches them, once, even with concurrent
    // first calls. The first call therefore builds all three sets before the switch, and the
    // returned reference stays valid for the rest of the program.
    static const TCalibrationTexts chinese = make({{
        "退出",
        "恢复出厂值",
        "校准",
        "调零",
        "通道",
        "无传感器",
        "该传感器无需校准。",
        "1. 将传感器置于已知的标准中，待读数稳定后输入标准值。",
        "2. 点击“校准”。",
        "1. 记录低点",
        "2. 记录高点",
        "请放入装满清水的比色皿，待读数稳定后点击“校准”。",
        "清水的透光率记为 100%。",
        "传感器校准",
        "温度补偿(°C)",
        "当前值",
        "读数无效，无法校准。",
        "采集器未联机。",
    }});
    // Same order as the Chinese list. Here and in Russian the channel label ends in a space and
    // the Chinese one does not, so whatever is appended to it is only separated by a space in
    // those two languages.
    static const TCalibrationTexts english = make({{
        "Exit",
        "Factory settings",
        "Calibrate",
        "Zero",
        "Channel ",
        "No sensor",
        "This sensor needs no calibration.",
        "1. Put the sensor into a known standard, wait for a steady reading and enter the standard's value.",
        "2. Click Calibrate.",
        "1. Record low point",
        "2. Record high point",
        "Insert a cuvette filled with clear water and click Calibrate when the reading is steady.",
        "Clear water counts as 100 % transmittance.",
        "Sensor calibration",
        "Temperature compensation (°C)",
        "Reading",
        "These readings do not allow a calibration.",
        "The collector is not connected.",
    }});
    // Same eighteen positions again; a text placed in the wrong position shows under the wrong
    // control rather than failing.
    static const TCalibrationTexts russian = make({{
        "Выход",
        "Заводские настройки",
        "Калибровать",
        "Обнулить",
        "Канал ",
        "Нет датчика",
        "Этот датчик не требует калибровки.",
        "1. Поместите датчик в известный эталон, дождитесь устойчивого показания и введите значение эталона.",
        "2. Нажмите «Калибровать».",
        "1. Записать нижнюю точку",
        "2. Записать верхнюю точку",
        "Вставьте кювету с чистой водой и нажмите «Калибровать», когда показание установится.",
        "Пропускание чистой воды принимается за 100 %.",
        "Калибровка датчиков",
        "Термокомпенсация (°C)",
        "Показание",
        "По этим показаниям калибровка невозможна.",
        "Регистратор не подключён.",
    }});
    // Chinese breaks out to the shared return below, as does any value cast into TLanguage that is
    // not one of the three enumerators.
    switch (language) {
    case TLanguage::English:
        return english;
    case TLanguage::Russian:
        return russian;
    case TLanguage::Chinese:
        break;
    }
    // Fallback for Chinese and for unknown values, matching TGaugeState::SetLanguage, which stores
    // 0 for any index outside 0..2.
    return chinese;
}

} // namespace qlx::gauge
