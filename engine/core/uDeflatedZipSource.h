// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <zip.h>

#include <ctime>

#include "uDeflateBlocks.h"

namespace qlx {

// A libzip source of a text deflated beforehand (in blocks on every core), whose data
// libzip takes as it stands, with the sizes and the CRC-32 the blocks state and the
// time `modified`; the version and flags are libzip's for any deflated entry. Null
// when libzip cannot make the source; the blocks are gone either way.
zip_source_t* DeflatedZipSource(zip_t* za, TDeflatedBlocks blocks, time_t modified);

} // namespace qlx
