// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRequestRouter.h"

#include <algorithm>

namespace qlx {

namespace {

// Strips only spaces and tabs, from both ends; an all-blank view comes back empty.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// Sizes are compared first, so views of different length are unequal without running the
// case-insensitive comparison.
bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A comma-separated header value holds the token (Connection: keep-alive, Upgrade).
bool hasToken(QByteArrayView value, QByteArrayView token)
{
    // Each comma-separated piece is trimmed and compared whole, so "keep-alive, Upgrade" holds
    // "upgrade" but "upgrades" does not; an empty value holds no token.
    while (!value.isEmpty()) {
        const qsizetype comma = value.indexOf(',');
        const QByteArrayView part = comma < 0 ? value : value.first(comma);
        if (equalsNoCase(trimmed(part), token))
            return true;
        if (comma < 0)
            break;
        value = value.sliced(comma + 1);
    }
    return false;
}

// Letters, digits and the listed punctuation make up methods and header names; a space, colon or
// control byte is refused.
bool isTokenChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

TRoute answer(TRouteKind kind, qsizetype headLength, bool headOnly = false)
{
    return TRoute{kind, headLength, headOnly};
}

} // namespace

// "w=<digits>" among the query's "&"-separated fields; anything else is ignored.
int WidthFromQuery(QByteArrayView query)
{
    // Starts from the default, so a query without a usable field keeps it; a later "w=" field
    // overrides an earlier one.
    int width = kDefaultWidth;
    while (!query.isEmpty()) {
        const qsizetype amp = query.indexOf('&');
        const QByteArrayView field = amp < 0 ? query : query.first(amp);
        // Allows one to five characters after "w=", which keeps the value within an int: "w=1234"
        // gives 1234, "w=50" is clamped to 100, and "w=" or "w=12345678" is skipped.
        if (field.startsWith("w=") && field.size() > 2 && field.size() <= 7) {
            int value = 0;
            bool digits = true;
            for (const char c : field.sliced(2)) {
                // Non-digits still feed value, but once digits turns false the value is thrown
                // away at the check below.
                digits = digits && c >= '0' && c <= '9';
                value = value * 10 + (c - '0');
            }
            if (digits)
                width = std::clamp(value, kMinWidth, kMaxWidth);
        }
        if (amp < 0)
            break;
        query = query.sliced(amp + 1);
    }
    return width;
}

TRoute RouteRequest(QByteArrayView head, const TShareCode& code, const TRequestLimits& limits)
{
    // A browser may send blank lines between requests; none come before the first one
    // on a fresh connection, so they are not skipped.
    const qsizetype end = head.indexOf("\r\n\r\n");
    // Without the blank line the head is incomplete. It is refused once it exceeds MaxHead or its
    // unfinished last line exceeds MaxLine; otherwise more bytes are asked for.
    if (end < 0) {
        if (head.size() > limits.MaxHead)
            return answer(TRouteKind::HeadersTooLarge, 0);
        // A single line already over its limit need not wait for the rest.
        const qsizetype lastBreak = head.lastIndexOf('\n');
        // With no newline lastBreak is -1, so the whole buffer counts as the current line: 2049
        // bytes with no break exceed the default MaxLine of 2048.
        if (head.size() - (lastBreak + 1) > limits.MaxLine)
            return answer(TRouteKind::HeadersTooLarge, 0);
        return answer(TRouteKind::NeedMore, 0);
    }
    // Includes the blank line's four bytes, so the caller can drop exactly this request from its
    // buffer: end 100 gives 104.
    const qsizetype headLength = end + 4;
    if (headLength > limits.MaxHead)
        return answer(TRouteKind::HeadersTooLarge, 0);

    // Lines end with CRLF; a bare CR or LF inside a line is refused (request smuggling
    // through proxies that split differently).
    QByteArrayView rest = head.first(end + 2);
    // The slice keeps the last header line's CRLF, so every line below, the request line included,
    // ends in a CRLF that indexOf finds.
    const qsizetype firstBreak = rest.indexOf("\r\n");
    const QByteArrayView requestLine = rest.first(firstBreak);
    rest = rest.sliced(firstBreak + 2);
    // A 431 answer carries HeadLength 0, while 400 and 404 answers carry the head's length.
    if (requestLine.size() > limits.MaxLine)
        return answer(TRouteKind::HeadersTooLarge, 0);

    // Request line: METHOD SP TARGET SP HTTP/1.x
    const qsizetype sp1 = requestLine.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : requestLine.indexOf(' ', sp1 + 1);
    // Needs a non-empty method and exactly two spaces; an empty target such as "GET  HTTP/1.1" is
    // caught by the slash check below.
    if (sp1 <= 0 || sp2 < 0 || requestLine.indexOf(' ', sp2 + 1) >= 0)
        return answer(TRouteKind::BadRequest, headLength);
    const QByteArrayView method = requestLine.first(sp1);
    QByteArrayView target = requestLine.sliced(sp1 + 1, sp2 - sp1 - 1);
    const QByteArrayView version = requestLine.sliced(sp2 + 1);
    // The version is compared byte for byte, so "http/1.1" or "HTTP/2" gives 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return answer(TRouteKind::BadRequest, headLength);
    for (const char c : method)
        if (!isTokenChar(c))
            return answer(TRouteKind::BadRequest, headLength);
    // Only a target starting with "/" is accepted; an absolute URL or "*" gives 400.
    if (target.isEmpty() || target.front() != '/')
        return answer(TRouteKind::BadRequest, headLength);
    // Refuses spaces, control bytes and any byte of 0x7f or above, so non-ASCII characters must
    // arrive percent-encoded.
    for (const char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
            return answer(TRouteKind::BadRequest, headLength);

    // Headers: only what the routing needs is kept; each line is checked.
    int count = 0;
    bool upgradeWebSocket = false;
    bool connectionUpgrade = false;
    bool hasKey = false;
    bool hasBody = false;
    // rest always ends in a CRLF, so br is never negative here, and the loop ends once the last
    // line's CRLF is consumed.
    while (!rest.isEmpty()) {
        const qsizetype br = rest.indexOf("\r\n");
        const QByteArrayView line = rest.first(br);
        rest = rest.sliced(br + 2);
        // With the defaults, the 41st header line is refused.
        if (++count > limits.MaxHeaderLines || line.size() > limits.MaxLine)
            return answer(TRouteKind::HeadersTooLarge, 0);
        const qsizetype colon = line.indexOf(':');
        // Catches both a line with no colon and one whose name is empty.
        if (colon <= 0)
            return answer(TRouteKind::BadRequest, headLength);
        const QByteArrayView name = line.first(colon);
        for (const char c : name)
            if (!isTokenChar(c))
                return answer(TRouteKind::BadRequest, headLength);
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        for (const char c : value)
            if (c == '\r' || c == '\n' || c == '\0')
                return answer(TRouteKind::BadRequest, headLength);
        // A repeated header replaces the earlier flag. Any Transfer-Encoding, or any
        // Content-Length other than "0", marks a body for the rest of the head.
        if (equalsNoCase(name, "Upgrade"))
            upgradeWebSocket = hasToken(value, "websocket");
        else if (equalsNoCase(name, "Connection"))
            connectionUpgrade = hasToken(value, "upgrade");
        else if (equalsNoCase(name, "Sec-WebSocket-Key"))
            hasKey = !value.isEmpty();
        else if (equalsNoCase(name, "Transfer-Encoding"))
            hasBody = true;
        else if (equalsNoCase(name, "Content-Length"))
            hasBody = hasBody || value != "0";
    }

    // The code comes first, so that nothing about the paths behind it shows to a
    // device without it: every other answer below is the same 404.
    const qsizetype query = target.indexOf('?');
    // The query is cut off before splitting, so "/abc?x" and "/abc/feed?w=900" route on "abc" and
    // on "" or "/feed".
    if (query >= 0)
        target = target.first(query);
    // Drops the leading slash checked above. given is the first segment, and path keeps its own
    // slash: "/abc/app.js" gives "abc" and "/app.js".
    target = target.sliced(1);
    const qsizetype slash = target.indexOf('/');
    const QByteArrayView given = slash < 0 ? target : target.first(slash);
    const QByteArrayView path = slash < 0 ? QByteArrayView() : target.sliced(slash);
    const bool codeRight = code.Matches(given);
    const bool isGet = method == "GET";
    const bool isHead = method == "HEAD";
    // A wrong code and a wrong method get the same answer, so a request with another method learns
    // nothing about the code.
    if (!codeRight || (!isGet && !isHead))
        return answer(TRouteKind::NotFound, headLength);
    // Checked only after the code, so a body never tells whether the code was right.
    if (hasBody)
        return answer(TRouteKind::TooLarge, headLength);
    // "/abc" and "/abc/" both reach the page; "/abc//" does not.
    if (path.isEmpty() || path == "/")
        return answer(TRouteKind::Page, headLength, isHead);
    if (path == "/app.js")
        return answer(TRouteKind::Script, headLength, isHead);
    if (path == "/app.css")
        return answer(TRouteKind::Style, headLength, isHead);
    if (path == "/run.csv")
        return answer(TRouteKind::Table, headLength, isHead);
    // The feed needs GET and all three upgrade headers; a HEAD or plain GET of /feed is a 404, and
    // Feed never sets HeadOnly.
    if (path == "/feed" && isGet && upgradeWebSocket && connectionUpgrade && hasKey)
        return answer(TRouteKind::Feed, headLength);
    return answer(TRouteKind::NotFound, headLength);
}

} // namespace qlx
