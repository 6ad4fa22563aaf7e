// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The class view's request head and feed query, as a device on the classroom network
// may send them. The first byte chooses tight or default limits; the route must stay
// inside the bytes given, and nothing but the code opens a served path.
#include "classview/TRequestRouter.h"

#include <cstdint>
#include <cstdlib>

using namespace qlx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const TShareCode code(QByteArray("abcdefghijklmnopqrstuvwxyz"));
    const QByteArrayView head(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    TRequestLimits limits;
    if (data[0] & 1) {
        limits.MaxHead = 256;
        limits.MaxLine = 64;
        limits.MaxHeaderLines = 4;
    }
    const TRoute route = RouteRequest(head, code, limits);
    if (route.HeadLength < 0 || route.HeadLength > head.size())
        std::abort();
    const bool served = route.Kind == TRouteKind::Page || route.Kind == TRouteKind::Script ||
                        route.Kind == TRouteKind::Style || route.Kind == TRouteKind::Table ||
                        route.Kind == TRouteKind::Feed;
    if (served && !head.contains(code.Text()))
        std::abort();
    if (route.Kind != TRouteKind::NeedMore && route.Kind != TRouteKind::HeadersTooLarge &&
        route.HeadLength > limits.MaxHead)
        std::abort();
    const int width = WidthFromQuery(head);
    if (width < kMinWidth || width > kMaxWidth)
        std::abort();
    return 0;
}
