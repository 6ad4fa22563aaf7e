#pragma once

// Test stand-in for the data pool's batch types, as the columns consume them.
// Replaced by the engine's own once it is on main.

#include <QString>

#include <cstdint>
#include <vector>

namespace qlx {

struct TDataItemNode {
    std::int32_t SensorID = 0;
    std::int32_t Position = 0;
    std::uint32_t Time = 0; // microseconds since the run start
    double Value = 0.0;
    QString Text;
};

struct TDataObject {
    std::int32_t Count = 0;
    std::vector<TDataItemNode> Items;
};

} // namespace qlx
