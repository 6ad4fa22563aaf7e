#pragma once

namespace qlx {

// Lets the start window open packages (its Open action and recent entries).
void InstallExperimentPackage();

} // namespace qlx
