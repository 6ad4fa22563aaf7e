// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The class view's request router: every path a device can name, under the right
// code and a wrong one, and heads that break HTTP or the size limits.
#include "classview/TRequestRouter.h"

#include <gtest/gtest.h>

using namespace qlx;

namespace {

// Twenty-six lowercase letters; the cases below make wrong codes from it by changing its first or
// last character, cutting it to 25, adding a character or upper-casing it, and every such path
// must route as NotFound.
const QByteArray kCode = "abcdefghijklmnopqrstuvwxyz";

QByteArray get(const QByteArray& target, const QByteArray& headers = {}, const QByteArray& method = "GET")
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n" + headers + "\r\n";
}

// The handshake headers the feed needs; Connection carries two tokens, so the feed case passes
// only if the router finds Upgrade among them. Without these lines the same feed path routes as
// NotFound.
const QByteArray kUpgrade = "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";

// The name becomes the gtest parameter name, so it may hold only letters, digits and underscores.
struct TRouteCase {
    const char* name;
    QByteArray head;
    TRouteKind kind;
};

class RequestRouterTest : public testing::TestWithParam<TRouteCase> { };

TEST_P(RequestRouterTest, RoutesTheHead)
{
    const TRoute route = RouteRequest(GetParam().head, TShareCode(kCode));
    EXPECT_EQ(static_cast<int>(route.Kind), static_cast<int>(GetParam().kind));
    // Head length is checked only where a head was read to its blank line. It runs through the
    // first CRLF CRLF and no further, so for the HTTP/2 preface it is 14 + 4 = 18 bytes and the
    // trailing SM lines are not counted.
    if (route.Kind != TRouteKind::NeedMore && route.Kind != TRouteKind::HeadersTooLarge) {
        EXPECT_EQ(route.HeadLength, GetParam().head.indexOf("\r\n\r\n") + 4);
    }
}

// Limits show as HeadersTooLarge whether or not the head has ended: a 3000-byte line, 50 header
// lines, or 1100 lines of 8 bytes with no blank line yet. A body is refused as TooLarge only on a
// matching path; Content-Length: 0 is still a Page, and a POST with a body to a wrong path is just
// NotFound.
INSTANTIATE_TEST_SUITE_P(
    Paths, RequestRouterTest,
    testing::Values(
        TRouteCase{"PageAtTheCode", get("/" + kCode), TRouteKind::Page},
        TRouteCase{"PageAtTheCodeWithSlash", get("/" + kCode + "/"), TRouteKind::Page},
        TRouteCase{"PageWithAQuery", get("/" + kCode + "?lang=ru"), TRouteKind::Page},
        TRouteCase{"Script", get("/" + kCode + "/app.js"), TRouteKind::Script},
        TRouteCase{"Style", get("/" + kCode + "/app.css"), TRouteKind::Style},
        TRouteCase{"Table", get("/" + kCode + "/run.csv"), TRouteKind::Table},
        TRouteCase{"FeedWithUpgrade", get("/" + kCode + "/feed?w=390", kUpgrade), TRouteKind::Feed},
        TRouteCase{"FeedWithoutUpgradeIsNotServed", get("/" + kCode + "/feed"), TRouteKind::NotFound},
        TRouteCase{"HeadOfThePage", get("/" + kCode, {}, "HEAD"), TRouteKind::Page},
        TRouteCase{"NoCode", get("/"), TRouteKind::NotFound},
        TRouteCase{"NoCodeScript", get("/app.js"), TRouteKind::NotFound},
        TRouteCase{"WrongFirstCharacter", get("/b" + kCode.mid(1)), TRouteKind::NotFound},
        TRouteCase{"WrongLastCharacter", get("/" + kCode.left(25) + "a"), TRouteKind::NotFound},
        TRouteCase{"CodeTooShort", get("/" + kCode.left(25)), TRouteKind::NotFound},
        TRouteCase{"CodeTooLong", get("/" + kCode + "a"), TRouteKind::NotFound},
        TRouteCase{"CodeInUpperCase", get("/" + kCode.toUpper()), TRouteKind::NotFound},
        TRouteCase{"WrongCodeFeed", get("/" + kCode.left(25) + "b/feed", kUpgrade), TRouteKind::NotFound},
        TRouteCase{"WrongCodeWithABody", get("/x", "Content-Length: 5\r\n", "POST"), TRouteKind::NotFound},
        TRouteCase{"UnknownFile", get("/" + kCode + "/index.html"), TRouteKind::NotFound},
        TRouteCase{"DotDot", get("/" + kCode + "/../etc/passwd"), TRouteKind::NotFound},
        TRouteCase{"FolderListing", get("/" + kCode + "/feed/"), TRouteKind::NotFound},
        TRouteCase{"Post", get("/" + kCode + "/run.csv", {}, "POST"), TRouteKind::NotFound},
        TRouteCase{"Delete", get("/" + kCode, {}, "DELETE"), TRouteKind::NotFound},
        TRouteCase{"GetWithABody", get("/" + kCode, "Content-Length: 10\r\n"), TRouteKind::TooLarge},
        TRouteCase{"GetChunked", get("/" + kCode, "Transfer-Encoding: chunked\r\n"), TRouteKind::TooLarge},
        TRouteCase{"GetWithAnEmptyBody", get("/" + kCode, "Content-Length: 0\r\n"), TRouteKind::Page},
        TRouteCase{"Incomplete", "GET /" + kCode + " HTTP/1.1\r\nHost: x\r\n", TRouteKind::NeedMore},
        TRouteCase{"Empty", QByteArray(), TRouteKind::NeedMore},
        TRouteCase{"Http2Preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", TRouteKind::BadRequest},
        TRouteCase{"Http09", "GET /" + kCode + "\r\n\r\n", TRouteKind::BadRequest},
        TRouteCase{"AbsoluteTarget", get("http://example.invalid/" + kCode), TRouteKind::BadRequest},
        TRouteCase{"SpaceInTarget", get("/" + kCode + " x"), TRouteKind::BadRequest},
        TRouteCase{"NulInTarget", get("/" + kCode + QByteArray(1, '\0')), TRouteKind::BadRequest},
        TRouteCase{"BareLineFeedInHeader", get("/" + kCode, "X-A: 1\nX-B: 2\r\n"), TRouteKind::BadRequest},
        TRouteCase{"FoldedHeader", get("/" + kCode, "X-A: 1\r\n  folded\r\n"), TRouteKind::BadRequest},
        TRouteCase{"HeaderWithoutColon", get("/" + kCode, "Nonsense\r\n"), TRouteKind::BadRequest},
        TRouteCase{"LongLine", get("/" + kCode, "X-Long: " + QByteArray(3000, 'a') + "\r\n"),
                   TRouteKind::HeadersTooLarge},
        TRouteCase{"LongLineStillComing", "GET /" + QByteArray(3000, 'a'), TRouteKind::HeadersTooLarge},
        TRouteCase{"ManyHeaders", get("/" + kCode, QByteArray("X-A: 1\r\n").repeated(50)), TRouteKind::HeadersTooLarge},
        TRouteCase{"LongHeadStillComing", QByteArray("X-A: 1\r\n").repeated(1100), TRouteKind::HeadersTooLarge}),
    [](const testing::TestParamInfo<TRouteCase>& info) { return std::string(info.param.name); });

// A default-constructed code is empty, and neither the bare root nor a path with an empty code
// segment may match it.
TEST(RequestRouterEmptyCode, MatchesNothing)
{
    EXPECT_EQ(RouteRequest(get("/"), TShareCode()).Kind, TRouteKind::NotFound);
    EXPECT_EQ(RouteRequest(get("//app.js"), TShareCode()).Kind, TRouteKind::NotFound);
}

struct TWidthCase {
    const char* name;
    QByteArray query;
    int width;
};

class FeedWidthTest : public testing::TestWithParam<TWidthCase> { };

// Only the w parameter counts, wherever it stands in the query. A number outside the range is
// clamped (3 gives kMinWidth, 99999 gives kMaxWidth), while nine digits, trailing letters, a sign
// or no digits at all give kDefaultWidth.
TEST_P(FeedWidthTest, ComesFromTheQuery)
{
    EXPECT_EQ(WidthFromQuery(GetParam().query), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, FeedWidthTest,
    testing::Values(TWidthCase{"None", "", kDefaultWidth}, TWidthCase{"Phone", "w=390", 390},
                    TWidthCase{"AmongOthers", "a=1&w=1280&b=2", 1280}, TWidthCase{"TooSmall", "w=3", kMinWidth},
                    TWidthCase{"TooLarge", "w=99999", kMaxWidth}, TWidthCase{"Overlong", "w=123456789", kDefaultWidth},
                    TWidthCase{"NotANumber", "w=12x", kDefaultWidth}, TWidthCase{"Negative", "w=-5", kDefaultWidth},
                    TWidthCase{"Empty", "w=", kDefaultWidth}),
    [](const testing::TestParamInfo<TWidthCase>& info) { return std::string(info.param.name); });

} // namespace
