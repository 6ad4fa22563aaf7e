#pragma once

namespace qlx {

// The sensor IDs the calculator managers look for. The sensor library may change
// the photogate and drop-counter IDs at start-up, so they are asked, not assumed.
struct TCalcSensorIDs {
    int Photogate = 65;
    int DropCounter = 69;
    int Rotation = 55;
    int Acceleration = 21;
};

// What the photogate, rotation and acceleration managers ask of the sensor library:
// which sensor is on a collector channel, and the current sensor-ID constants.
class ICalcSensorSource {
public:
    virtual ~ICalcSensorSource() = default;
    // The sensor ID on channel 1..6, 0 when none.
    virtual int GetChannelSensorID(int channel) const = 0;
    virtual TCalcSensorIDs SensorIDs() const { return {}; }
};

} // namespace qlx
