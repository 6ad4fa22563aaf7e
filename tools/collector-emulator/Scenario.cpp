// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Scenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace qlx::emu {

namespace {

// Reads a JSON object's members, refusing unknown keys so that a typo in a
// scenario is an error instead of a silently ignored setting.
class TReader {
public:
    // where opens every error message this reader produces, so a failure reads as, say, the
    // scenario path plus " sensor 2 wave: " and then the reason.
    TReader(const QJsonObject& object, QString where)
        : m_object(object)
        , m_where(std::move(where))
    { }

    // The key counts as known even when it is absent, so Finish accepts it. An absent or null
    // member leaves *value as the caller set it, which makes that value the default. Only a
    // present value of the wrong type fails.
    bool Number(const char* key, double* value)
    {
        m_known.insert(QLatin1String(key));
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return true;
        if (!v.isDouble())
            return Fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        *value = v.toDouble();
        return true;
    }

    // d starts as the caller's value, so the range check also applies to the default when the key
    // is missing: a missing key passes only if the default already lies in min..max.
    bool Integer(const char* key, int* value, int min, int max)
    {
        double d = *value;
        if (!Number(key, &d))
            return false;
        // The cast truncates, so 3.0 passes and 3.5 fails, because it becomes 3 and no longer
        // equals d.
        if (d != static_cast<int>(d) || d < min || d > max)
            return Fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                            .arg(QLatin1String(key))
                            .arg(min)
                            .arg(max));
        *value = static_cast<int>(d);
        return true;
    }

    // Works like Number: an absent or null key keeps *value, and only a non-string value fails.
    bool Text(const char* key, QString* value)
    {
        m_known.insert(QLatin1String(key));
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return true;
        if (!v.isString())
            return Fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        *value = v.toString();
        return true;
    }

    // Works like Number: an absent or null key keeps *value, and only a value that is not true or
    // false fails.
    bool Bool(const char* key, bool* value)
    {
        m_known.insert(QLatin1String(key));
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return true;
        if (!v.isBool())
            return Fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        *value = v.toBool();
        return true;
    }

    // Marks the key known and hands over the raw value, undefined if absent. The caller then
    // checks it itself.
    QJsonValue Take(const char* key)
    {
        m_known.insert(QLatin1String(key));
        return m_object.value(QLatin1String(key));
    }

    // Only keys already read or taken count as known, so this must run after every read and Take
    // on the object. It reports only the first unknown key, in the object's key order.
    bool Finish()
    {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!m_known.contains(it.key()))
                return Fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
        return true;
    }

    // Always returns false, so callers can write return Fail(...) or ok = r.Fail(...). A later
    // failure overwrites an earlier message.
    bool Fail(const QString& why)
    {
        m_error = m_where + QStringLiteral(": ") + why;
        return false;
    }

    const QString& Error() const { return m_error; }

private:
    QJsonObject m_object;
    QString m_where;
    QSet<QString> m_known;
    QString m_error;
};

// An absent or null "wave" keeps the plug's waveform unchanged. Otherwise the members given
// override the fields of *wave one by one.
bool ReadWave(const QJsonValue& value, const QString& where, TWaveform* wave, QString* error)
{
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = where + QStringLiteral(": \"wave\" must be an object");
        return false;
    }
    TReader r(value.toObject(), where + QStringLiteral(" wave"));
    // The current shape's name is the default text, so a wave without "shape" parses back to the
    // shape it already had.
    QString shape = QLatin1String(ShapeName(wave->shape));
    bool ok = r.Text("shape", &shape);
    if (ok && !ParseShape(shape.toStdString(), &wave->shape))
        ok = r.Fail(
            QStringLiteral("unknown shape \"%1\" (constant, sine, ramp, noise, step, photogate, rotation)").arg(shape));
    // The && chain stops at the first failure, so the error names the first bad key in this order.
    // Finish comes last, so an unknown key is reported only when every known one is valid.
    ok = ok && r.Number("value", &wave->value) && r.Number("offset", &wave->offset) &&
         r.Number("amplitude", &wave->amplitude) && r.Number("period", &wave->period) &&
         r.Number("phase", &wave->phase) && r.Number("from", &wave->from) && r.Number("to", &wave->to) &&
         r.Number("low", &wave->low) && r.Number("high", &wave->high) && r.Number("at", &wave->at) &&
         r.Number("blocked", &wave->blocked) && r.Number("delay", &wave->delay) && r.Number("rate", &wave->rate) &&
         r.Number("noise", &wave->noise) && r.Finish();
    // Only ramp and photogate divide their time by the period here. A ramp with period 0 fails,
    // while a sine with period 0 is accepted.
    if (ok && wave->period <= 0 &&
        (wave->shape == TWaveform::Shape::Ramp || wave->shape == TWaveform::Shape::Photogate))
        ok = r.Fail(QStringLiteral("\"period\" must be above 0"));
    if (!ok)
        *error = r.Error();
    return ok;
}

bool ReadSensor(const QJsonValue& value, const QString& where, TSensorPlug* plug, QString* error)
{
    if (!value.isObject()) {
        *error = where + QStringLiteral(": must be an object");
        return false;
    }
    TReader r(value.toObject(), where);
    int rangeMin = 0;
    int rangeMax = 4095;
    // -1 marks "not given". Any negative unplugAt in the file is treated the same way and leaves
    // plug->unplugAt empty.
    double unplug = -1;
    bool ok = r.Integer("channel", &plug->channel, 1, 4) && r.Integer("id", &plug->id, 1, 255) &&
              r.Number("plugAt", &plug->plugAt) && r.Number("unplugAt", &unplug) &&
              r.Integer("rangeMin", &rangeMin, -32768, 32767) && r.Integer("rangeMax", &rangeMax, -32768, 32767);
    if (!ok) {
        *error = r.Error();
        return false;
    }
    if (unplug >= 0)
        plug->unplugAt = unplug;
    // The default words come from the range. Explicit "words" below then replace all seven, so the
    // range keys no longer matter.
    plug->words = DefaultRecordWords(rangeMin, rangeMax);
    const QJsonValue words = r.Take("words");
    if (!words.isUndefined() && !words.isNull()) {
        // toArray gives an empty array for a non-array value; the isArray test still rejects such
        // a value.
        const QJsonArray list = words.toArray();
        if (!words.isArray() || list.size() != 7)
            return (*error = where + QStringLiteral(": \"words\" must list the 7 record words"), false);
        for (int i = 0; i < 7; ++i) {
            const double w = list[i].toDouble(-1);
            // A word must be a whole number in 0..65535. For example 70000 fails, and so does 1.5,
            // because the cast truncates it to 1.
            if (!list[i].isDouble() || w < 0 || w > 65535 || w != static_cast<int>(w))
                return (*error = where + QStringLiteral(": record word %1 must be 0..65535").arg(i + 1), false);
            plug->words[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(w);
        }
    }
    if (!ReadWave(r.Take("wave"), where, &plug->wave, error))
        return false;
    // This runs after Take("words") and Take("wave"), so those two keys count as known.
    if (!r.Finish()) {
        *error = r.Error();
        return false;
    }
    // Times are seconds. With plugAt 2 and unplugAt 2 the check fails, because unplugAt must be
    // strictly later.
    if (plug->plugAt < 0 || (plug->unplugAt && *plug->unplugAt <= plug->plugAt)) {
        *error = where + QStringLiteral(": \"unplugAt\" must come after \"plugAt\" (both seconds, not negative)");
        return false;
    }
    return true;
}

} // namespace

// Range limits are stored offset by 32768 to fit 16 bits: rangeMax 4095 becomes 36863, rangeMin 0
// becomes 32768, and -32768..32767 maps onto 0..65535. The other five words are fixed.
std::array<std::uint16_t, 7> DefaultRecordWords(int rangeMin, int rangeMax)
{
    return {32768,
            static_cast<std::uint16_t>(rangeMax + 32768),
            static_cast<std::uint16_t>(rangeMin + 32768),
            32768,
            0,
            32768,
            0x5000};
}

// Fills *scenario in place and leaves it partly filled on failure. The order is: top-level
// scalars, holdAt, sensors, storedRuns, faults, then the top-level unknown-key check.
bool LoadScenario(const QString& path, TScenario* scenario, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A syntax error makes doc null. A valid document whose top level is an array is refused too.
    if (doc.isNull() || !doc.isObject()) {
        *error = path + QStringLiteral(": not a JSON object (%1 at offset %2)")
                            .arg(parseError.errorString())
                            .arg(parseError.offset);
        return false;
    }
    TReader r(doc.object(), path);
    if (!r.Text("firmware", &scenario->firmware) || !r.Bool("packSamples", &scenario->packSamples) ||
        !r.Bool("clockFromStream", &scenario->clockFromStream) ||
        !r.Bool("valuesFromStream", &scenario->valuesFromStream)) {
        *error = r.Error();
        return false;
    }
    const QJsonValue holds = r.Take("holdAt");
    if (!holds.isUndefined()) {
        const QString wrong =
            path + QStringLiteral(": \"holdAt\" must be a list of sample counts, each above the last");
        if (!holds.isArray())
            return (*error = wrong, false);
        // last starts at 0, so the first count must be at least 1 and each later one strictly
        // larger. [100, 100] fails, and so does 2.5, since it does not survive the round trip
        // through an integer.
        double last = 0;
        const QJsonArray list = holds.toArray();
        for (const auto& v : list) {
            const double d = v.toDouble(-1);
            if (!v.isDouble() || d != static_cast<double>(static_cast<std::uint64_t>(d)) || d <= last || d > 1e12)
                return (*error = wrong, false);
            scenario->holdAt.push_back(static_cast<std::uint64_t>(d));
            last = d;
        }
    }
    const QJsonValue sensors = r.Take("sensors");
    if (!sensors.isUndefined()) {
        if (!sensors.isArray())
            return (*error = path + QStringLiteral(": \"sensors\" must be a list"), false);
        const QJsonArray list = sensors.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            TSensorPlug plug;
            // Sensors are named by their 1-based position in the list, for example " sensor 1".
            if (!ReadSensor(list[i], path + QStringLiteral(" sensor %1").arg(i + 1), &plug, error))
                return false;
            scenario->sensors.push_back(plug);
        }
    }
    const QJsonValue runs = r.Take("storedRuns");
    if (!runs.isUndefined()) {
        if (!runs.isArray())
            return (*error = path + QStringLiteral(": \"storedRuns\" must be a list of file names"), false);
        // Stored run names are resolved against the scenario file's own directory, so a relative
        // name does not depend on the working directory.
        const QDir base = QFileInfo(path).absoluteDir();
        for (const auto& v : runs.toArray()) {
            if (!v.isString())
                return (*error = path + QStringLiteral(": \"storedRuns\" must be a list of file names"), false);
            TStoredRun run;
            if (!LoadStoredRun(base.absoluteFilePath(v.toString()), &run, error))
                return false;
            scenario->storedRuns.push_back(std::move(run));
        }
    }
    const QJsonValue faults = r.Take("faults");
    if (!faults.isUndefined()) {
        if (!faults.isObject())
            return (*error = path + QStringLiteral(": \"faults\" must be an object"), false);
        TReader f(faults.toObject(), path + QStringLiteral(" faults"));
        TFaults& t = scenario->faults;
        // 0 turns a fault off, because the line's Every yields false for n <= 0. Otherwise n means
        // every n-th data report of a stream.
        const int big = 1 << 30;
        if (!f.Integer("dropReportEvery", &t.dropReportEvery, 0, big) ||
            !f.Integer("garbleReportEvery", &t.garbleReportEvery, 0, big) ||
            !f.Integer("dropByteEvery", &t.dropByteEvery, 0, big) || !f.Integer("junkEvery", &t.junkEvery, 0, big) ||
            !f.Number("disconnectAt", &t.disconnectAt) || !f.Finish()) {
            *error = f.Error();
            return false;
        }
    }
    // This runs last, after every Take on the top-level object, so holdAt, sensors, storedRuns and
    // faults count as known.
    if (!r.Finish()) {
        *error = r.Error();
        return false;
    }
    return true;
}

// Reads "CHANNEL:ID[:SHAPE]", so "2:7:sine" gives channel 2, id 7 and a sine wave. Wave fields
// other than the shape keep their defaults, and the words are those of range 0..4095.
bool ParseSensorOption(const QString& text, TSensorPlug* plug, QString* error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool okChannel = false;
    bool okId = false;
    // With fewer than two parts nothing is parsed; okChannel stays false and the combined check
    // below reports the error.
    if (parts.size() >= 2) {
        plug->channel = parts[0].toInt(&okChannel);
        plug->id = parts[1].toInt(&okId);
    }
    if (parts.size() < 2 || parts.size() > 3 || !okChannel || !okId || plug->channel < 1 || plug->channel > 4 ||
        plug->id < 1 || plug->id > 255) {
        *error = QStringLiteral("--sensor %1: expected CHANNEL:ID[:SHAPE], channel 1..4, ID 1..255").arg(text);
        return false;
    }
    if (parts.size() == 3 && !ParseShape(parts[2].toStdString(), &plug->wave.shape)) {
        *error = QStringLiteral("--sensor %1: unknown shape \"%2\"").arg(text, parts[2]);
        return false;
    }
    plug->words = DefaultRecordWords(0, 4095);
    return true;
}

// Compares every pair of sensors on the same channel. Each one occupies [plugAt, unplugAt), and a
// missing unplugAt reaches 1e300, which stands for forever. A sensor on 0..5 and one plugged at 5
// pass, because 5 < 5 is false; one plugged at 3 fails.
bool ValidateScenario(const TScenario& scenario, QString* error)
{
    for (std::size_t i = 0; i < scenario.sensors.size(); ++i) {
        for (std::size_t j = i + 1; j < scenario.sensors.size(); ++j) {
            const TSensorPlug& a = scenario.sensors[i];
            const TSensorPlug& b = scenario.sensors[j];
            if (a.channel != b.channel)
                continue;
            const double aEnd = a.unplugAt.value_or(1e300);
            const double bEnd = b.unplugAt.value_or(1e300);
            if (a.plugAt < bEnd && b.plugAt < aEnd) {
                *error = QStringLiteral("two sensors on channel %1 at the same time").arg(a.channel);
                return false;
            }
        }
    }
    return true;
}

} // namespace qlx::emu
