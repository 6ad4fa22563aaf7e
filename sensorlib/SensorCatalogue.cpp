// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SensorCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qlx::gauge {

namespace {

using M = TMapKind;
using C = TCalibrationKind;
using T = TCompensation;

// Factory curves are two points (a linear sensor) unless the sensor's response bends.
constexpr std::array<TCalPoint, 6> line(double v0, double x0, double v1, double x1)
{
    // Only the first two slots carry the curve, and the entries that use it give a point count of
    // 2; the other four slots are zero padding. For example, line(0, 30, 3, 120) makes 0 V read 30
    // dB, 3 V read 120 dB and 1.5 V read 75 dB.
    return {{{v0, x0}, {v1, x1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
}
// All six points are zero. It goes with a point count of 0 in the Counter, Timer, Photogate and
// Rotation entries, which take their value from the scale field instead of a curve.
constexpr std::array<TCalPoint, 6> none()
{
    return {};
}

// Sorted by ID. Names and units: Chinese, English, Russian.
constexpr TSensorEntry kCatalogue[] = {
    {1,
     "Sound",
     "0.0",
     30,
     120,
     M::Table,
     0,
     line(0, 30, 3, 120),
     2,
     C::None,
     T::None,
     {"声强", "Sound level", "Уровень звука"},
     {"dB", "dB", "дБ"}},
    {2,
     "Temp",
     "0.0",
     -20,
     120,
     M::Table,
     0,
     {{{0.0, -20}, {0.6, 5}, {1.2, 28}, {1.8, 52}, {2.4, 80}, {3.0, 120}}},
     6,
     C::Offset,
     T::None,
     {"温度", "Temperature", "Температура"},
     {"°C", "°C", "°C"}},
    {3,
     "F",
     "0.00",
     -50,
     50,
     M::Table,
     0,
     line(0, -50, 3, 50),
     2,
     C::Zero,
     T::None,
     {"力", "Force", "Сила"},
     {"N", "N", "Н"}},
    {4,
     "PH",
     "0.00",
     0,
     14,
     M::Table,
     0,
     line(0, 0, 3, 14),
     2,
     C::TwoPoint,
     T::PH,
     {"pH", "pH", "pH"},
     {"pH", "pH", "pH"}},
    {5,
     "U",
     "0.00",
     -10,
     10,
     M::Table,
     0,
     line(0, -10, 3, 10),
     2,
     C::Zero,
     T::None,
     {"电压", "Voltage", "Напряжение"},
     {"V", "V", "В"}},
    {6,
     "I",
     "0.000",
     -1,
     1,
     M::Table,
     0,
     line(0, -1, 3, 1),
     2,
     C::Zero,
     T::None,
     {"电流", "Current", "Сила тока"},
     {"A", "A", "А"}},
    {7,
     "P",
     "0.0",
     0,
     400,
     M::Table,
     0,
     line(0.3, 0, 2.7, 400),
     2,
     C::None,
     T::None,
     {"压强", "Gas pressure", "Давление газа"},
     {"kPa", "kPa", "кПа"}},
    {8,
     "Light",
     "0",
     0,
     10000,
     M::Table,
     0,
     line(0, 0, 3, 10000),
     2,
     C::None,
     T::None,
     {"光照度", "Light", "Освещённость"},
     {"Lux", "lx", "лк"}},
    {9,
     "B",
     "0.00",
     -20,
     20,
     M::Table,
     0,
     line(0, -20, 3, 20),
     2,
     C::Zero,
     T::None,
     {"磁感应强度", "Magnetic field", "Магнитная индукция"},
     {"mT", "mT", "мТл"}},
    {10,
     "S",
     "0.000",
     0,
     4,
     M::Table,
     0,
     line(0, 0, 3, 4),
     2,
     C::None,
     T::None,
     {"位移", "Distance", "Расстояние"},
     {"m", "m", "м"}},
    {11,
     "Cond",
     "0",
     0,
     20000,
     M::Table,
     0,
     line(0, 0, 3, 20000),
     2,
     C::TwoPoint,
     T::Conductivity,
     {"电导率", "Conductivity", "Электропроводность"},
     {"μS/cm", "μS/cm", "мкСм/см"}},
    {12,
     "DO",
     "0.00",
     0,
     20,
     M::Table,
     0,
     line(0, 0, 3, 20),
     2,
     C::Gain,
     T::None,
     {"溶解氧", "Dissolved oxygen", "Растворённый кислород"},
     {"mg/L", "mg/L", "мг/л"}},
    {13,
     "RH",
     "0.0",
     0,
     100,
     M::Table,
     0,
     line(0, 0, 3, 100),
     2,
     C::None,
     T::None,
     {"相对湿度", "Relative humidity", "Относительная влажность"},
     {"%", "%", "%"}},
    {14,
     "Carbon",
     "0",
     0,
     10000,
     M::Table,
     0,
     line(0, 0, 3, 10000),
     2,
     C::None,
     T::None,
     {"二氧化碳", "Carbon dioxide", "Углекислый газ"},
     {"ppm", "ppm", "ppm"}},
    {15,
     "Oxygen",
     "0.0",
     0,
     100,
     M::Table,
     0,
     line(0, 0, 3, 100),
     2,
     C::Gain,
     T::None,
     {"氧气", "Oxygen gas", "Кислород"},
     {"%", "%", "%"}},
    {17,
     "HR",
     "0",
     0,
     250,
     M::Table,
     0,
     line(0, 0, 3, 250),
     2,
     C::None,
     T::None,
     {"心率", "Heart rate", "Пульс"},
     {"次/分", "bpm", "уд/мин"}},
    {18,
     "Iu",
     "0.0",
     -100,
     100,
     M::Table,
     0,
     line(0, -100, 3, 100),
     2,
     C::Zero,
     T::None,
     {"微电流", "Microcurrent", "Микроток"},
     {"μA", "μA", "мкА"}},
    {20,
     "Baro",
     "0.00",
     70,
     110,
     M::Table,
     0,
     line(0, 70, 3, 110),
     2,
     C::None,
     T::None,
     {"大气压", "Barometer", "Барометр"},
     {"kPa", "kPa", "кПа"}},
    {21,
     "Acc",
     "0.00",
     -5,
     5,
     M::Table,
     0,
     line(0, -5, 3, 5),
     2,
     C::Zero,
     T::None,
     {"加速度", "Acceleration", "Ускорение"},
     {"g", "g", "g"}},
    {22,
     "TC",
     "0",
     -200,
     1200,
     M::Table,
     0,
     line(0, -200, 3, 1200),
     2,
     C::Offset,
     T::None,
     {"高温", "Thermocouple", "Термопара"},
     {"°C", "°C", "°C"}},
    {23,
     "Turb",
     "0.0",
     0,
     1000,
     M::Table,
     0,
     line(0, 0, 3, 1000),
     2,
     C::TwoPoint,
     T::None,
     {"浊度", "Turbidity", "Мутность"},
     {"NTU", "NTU", "NTU"}},
    {34,
     "UV",
     "0.00",
     0,
     50,
     M::Table,
     0,
     line(0, 0, 3, 50),
     2,
     C::None,
     T::None,
     {"紫外线", "Ultraviolet", "Ультрафиолет"},
     {"W/m²", "W/m²", "Вт/м²"}},
    {35,
     "BP",
     "0",
     0,
     300,
     M::Table,
     0,
     line(0, 0, 3, 300),
     2,
     C::None,
     T::None,
     {"血压", "Blood pressure", "Кровяное давление"},
     {"mmHg", "mmHg", "мм рт. ст."}},
    {36,
     "Tr",
     "0.0",
     0,
     100,
     M::Table,
     0,
     line(0, 0, 3, 100),
     2,
     C::Blank,
     T::None,
     {"色度", "Colorimeter", "Колориметр"},
     {"%", "%", "%"}},
    {37,
     "Dir",
     "0",
     0,
     360,
     M::Table,
     0,
     line(0, 0, 3, 360),
     2,
     C::None,
     T::None,
     {"电子罗盘", "Compass", "Компас"},
     {"°", "°", "°"}},
    {38,
     "Wind",
     "0.0",
     0,
     30,
     M::Table,
     0,
     line(0, 0, 3, 30),
     2,
     C::None,
     T::None,
     {"风速", "Wind speed", "Скорость ветра"},
     {"m/s", "m/s", "м/с"}},
    {39,
     "Soil",
     "0.0",
     0,
     100,
     M::Table,
     0,
     line(0, 0, 3, 100),
     2,
     C::None,
     T::None,
     {"土壤湿度", "Soil moisture", "Влажность почвы"},
     {"%", "%", "%"}},
    {55,
     "Angle",
     "0.0",
     -360,
     360,
     M::Rotation,
     0.25,
     none(),
     0,
     C::None,
     T::None,
     {"转动", "Rotation", "Вращение"},
     {"°", "°", "°"}},
    {61,
     "Q",
     "0.0",
     -100,
     100,
     M::Table,
     0,
     line(0, -100, 3, 100),
     2,
     C::Zero,
     T::None,
     {"电荷", "Charge", "Заряд"},
     {"nC", "nC", "нКл"}},
    {62,
     "Wave",
     "0.0",
     -1500,
     1500,
     M::Table,
     0,
     line(0, -1500, 3, 1500),
     2,
     C::None,
     T::None,
     {"声波", "Sound wave", "Звуковая волна"},
     {"mV", "mV", "мВ"}},
    {65,
     "Gate",
     "0",
     0,
     1,
     M::Photogate,
     0,
     none(),
     0,
     C::None,
     T::None,
     {"光电门", "Photogate", "Фотоворота"},
     {"s", "s", "с"}},
    {66,
     "Pw",
     "0.00",
     0,
     100,
     M::Table,
     0,
     line(0, 0, 3, 100),
     2,
     C::None,
     T::None,
     {"电功率", "Power", "Мощность"},
     {"W", "W", "Вт"}},
    {67,
     "Rad",
     "0",
     0,
     1000,
     M::Counter,
     1,
     none(),
     0,
     C::None,
     T::None,
     {"核辐射", "Radiation", "Радиация"},
     {"次", "counts", "имп."}},
    {69,
     "Drop",
     "0",
     0,
     500,
     M::Counter,
     1,
     none(),
     0,
     C::None,
     T::None,
     {"滴数", "Drop counter", "Счётчик капель"},
     {"滴", "drops", "кап."}},
    {70,
     "Count",
     "0",
     0,
     1000,
     M::Counter,
     1,
     none(),
     0,
     C::None,
     T::None,
     {"计数器", "Counter", "Счётчик"},
     {"次", "counts", "имп."}},
    {71,
     "Timer",
     "0.0000",
     0,
     100,
     M::Timer,
     1e-6,
     none(),
     0,
     C::None,
     T::None,
     {"计时器", "Timer", "Таймер"},
     {"s", "s", "с"}},
    {97,
     "En",
     "0.00",
     0,
     1000,
     M::Counter,
     0.01,
     none(),
     0,
     C::None,
     T::None,
     {"电能", "Energy", "Энергия"},
     {"J", "J", "Дж"}},
    {99,
     "Ufast",
     "0.000",
     -10,
     10,
     M::Table,
     0,
     line(0, -10, 3, 10),
     2,
     C::Zero,
     T::None,
     {"高速电压", "Fast voltage", "Быстрое напряжение"},
     {"V", "V", "В"}},
    {100,
     "Ifast",
     "0.0000",
     -1,
     1,
     M::Table,
     0,
     line(0, -1, 3, 1),
     2,
     C::Zero,
     T::None,
     {"高速电流", "Fast current", "Быстрый ток"},
     {"A", "A", "А"}},
};

// Requires IDs to strictly increase, so a repeated ID fails as well as one out of order. It is
// constexpr so the static_assert below can run it while compiling.
constexpr bool sortedById()
{
    // Each neighbouring pair is compared once. An empty or one-entry catalogue passes.
    for (std::size_t i = 1; i < std::size(kCatalogue); ++i)
        if (kCatalogue[i - 1].id >= kCatalogue[i].id)
            return false;
    return true;
}
// An edit that breaks the order stops the build, because FindSensor's lower_bound would otherwise
// silently miss entries.
static_assert(sortedById(), "the catalogue is searched by bisection");

} // namespace

// The span views the static array, so it stays valid for the whole run of the program.
std::span<const TSensorEntry> Catalogue()
{
    return kCatalogue;
}

const TSensorEntry* FindSensor(std::int32_t id)
{
    // lower_bound gives the first entry whose ID is not below the key. An absent ID still lands
    // somewhere: 16 lands on entry 17, and the equality test below turns that into nullptr.
    const auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), id,
                                     [](const TSensorEntry& e, std::int32_t key) { return e.id < key; });
    return it != std::end(kCatalogue) && it->id == id ? &*it : nullptr;
}

QString SensorNameText(const TSensorEntry& entry, TLanguage language)
{
    // The enum's underlying value, 0 to 2, indexes the three-element array. The text is converted
    // from UTF-8 on every call.
    return QString::fromUtf8(entry.names[static_cast<std::size_t>(language)]);
}

QString SensorUnitText(const TSensorEntry& entry, TLanguage language)
{
    return QString::fromUtf8(entry.units[static_cast<std::size_t>(language)]);
}

std::int32_t RoleSensorID(std::int32_t number)
{
    // The fast sound role: this catalogue's sound-wave sensor answers it.
    if (number == 98)
        return 62;
    // Any other number passes through unchanged only if the catalogue has it. For example, 5
    // returns 5, while 16 and 19 return 0.
    return FindSensor(number) ? number : 0;
}

// Counts the '0' or '#' characters that directly follow the first dot and stops at any other
// character. "0.000" gives 3, "0" gives 0. The format must not be null, since strchr reads it.
int FormatDecimals(const char* format)
{
    const char* dot = std::strchr(format, '.');
    if (!dot)
        return 0;
    int n = 0;
    for (const char* p = dot + 1; *p == '0' || *p == '#'; ++p)
        ++n;
    return n;
}

std::int32_t SensorMultiplier(const TSensorEntry& entry)
{
    // The larger magnitude of the two ends is used, so for a range of -50..50 the span is 50.
    const double span = std::max(std::fabs(entry.minValue), std::fabs(entry.maxValue));
    std::int32_t multiplier = 1000;
    // Starts from 10^3 and tries one more power of ten for each decimal in the format.
    for (int d = 1; d <= FormatDecimals(entry.format); ++d) {
        // Tests the next multiplier before taking it. For Temp (span 120, one decimal),
        // 120·10000/1000 = 1200 fits, giving 10000. For Timer (span 100, four decimals), 10^4 and
        // 10^5 fit, but 10^6 would give 100000 > 32767, so the result is 100000. A format with no
        // decimals always gives 1000.
        if (span * multiplier * 10 / 1000 > 32767)
            break;
        multiplier *= 10;
    }
    return multiplier;
}

double VoltsOfCounts(double counts)
{
    // 4096 counts correspond to 3 V, so 2048 counts give 1.5 V. There is no rounding or clamping,
    // in either direction.
    return counts * kFullScaleVolts / kFullScaleCounts;
}

double CountsOfVolts(double volts)
{
    return volts * kFullScaleCounts / kFullScaleVolts;
}

// The points must ascend in volts. The loop stops at the last segment, so volts beyond either end
// extend the first or last segment.
double InterpolatePoints(std::span<const TCalPoint> points, double volts)
{
    if (points.empty())
        return volts;
    if (points.size() == 1)
        return points[0].value;
    std::size_t i = 1;
    // Moves to the segment whose upper point is at or above the volts. On the Temp curve, 1.5 V
    // passes 0.6 and 1.2, stops at (1.2, 28)–(1.8, 52), and gives 28 + 0.3·24/0.6 = 40 °C.
    while (i + 1 < points.size() && volts > points[i].volts)
        ++i;
    const TCalPoint& a = points[i - 1];
    const TCalPoint& b = points[i];
    // Two points at the same voltage would make the division below divide by zero, so the lower
    // point's value is returned instead.
    if (b.volts == a.volts)
        return a.value;
    return a.value + (volts - a.volts) * (b.value - a.value) / (b.volts - a.volts);
}

double InversePoints(std::span<const TCalPoint> points, double value)
{
    if (points.empty())
        return value;
    if (points.size() == 1)
        return points[0].volts;
    auto solve = [value](const TCalPoint& a, const TCalPoint& b) {
        // A flat segment has no single answer, so its starting voltage is returned, just as
        // InterpolatePoints does for equal volts.
        if (b.value == a.value)
            return a.volts;
        return a.volts + (value - a.value) * (b.volts - a.volts) / (b.value - a.value);
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Taking the min and max lets the test accept both rising and falling segments.
        const double lo = std::min(points[i - 1].value, points[i].value);
        const double hi = std::max(points[i - 1].value, points[i].value);
        if (value >= lo && value <= hi)
            return solve(points[i - 1], points[i]);
    }
    // Outside the curve: continue the end segment on the side of the value.
    const TCalPoint& first = points[0];
    const TCalPoint& second = points[1];
    // The direction comes from the first and last values only, so for a falling curve "below the
    // start" means above the first value.
    const bool rising = points.back().value >= first.value;
    // On the Sound curve (30..120 dB over 0..3 V), 20 dB is below the start: the first segment
    // gives (20 − 30)·3/90 ≈ −0.33 V.
    const bool belowStart = rising ? value < first.value : value > first.value;
    if (belowStart)
        return solve(first, second);
    return solve(points[points.size() - 2], points.back());
}

// At 25 °C both formulas return the value unchanged, since 298.15 K equals 25 + 273.15.
double Compensate(TCompensation kind, double value, double temperature)
{
    switch (kind) {
    case TCompensation::PH:
        // The electrode's slope grows with absolute temperature around pH 7.
        return 7.0 + (value - 7.0) * 298.15 / (temperature + 273.15);
    case TCompensation::Conductivity: {
        // Reported at the 25 deg C reference, 2 % per degree.
        const double factor = 1.0 + 0.02 * (temperature - 25.0);
        // The factor reaches 0.01 at −24.5 °C. At or below that, the value is returned uncorrected
        // instead of being divided by a tiny or negative number. At 35 °C the factor is 1.2, so
        // 1200 becomes 1000.
        return factor > 0.01 ? value / factor : value;
    }
    case TCompensation::None:
        break;
    }
    return value;
}

// Reverses Compensate with the same constants and the same −24.5 °C cutoff, so
// Uncompensate(Compensate(v)) returns v wherever the factor is used.
double Uncompensate(TCompensation kind, double value, double temperature)
{
    switch (kind) {
    case TCompensation::PH:
        return 7.0 + (value - 7.0) * (temperature + 273.15) / 298.15;
    case TCompensation::Conductivity: {
        const double factor = 1.0 + 0.02 * (temperature - 25.0);
        return factor > 0.01 ? value * factor : value;
    }
    case TCompensation::None:
        break;
    }
    return value;
}

} // namespace qlx::gauge
