// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TShareCode.h"

#include <QByteArray>
#include <QByteArrayView>

namespace qlx {

// What a request asks for, decided from its head alone. Nothing a request can name
// changes the run: the router knows only the page, its two files, the live feed and
// the finished run's table.
enum class TRouteKind {
    NeedMore,        // the head is not complete yet
    BadRequest,      // 400: not HTTP/1.x as a browser sends it
    NotFound,        // 404: a wrong or missing code, or a path that is not served
    TooLarge,        // 413: a request that carries a body
    HeadersTooLarge, // 431: a line, the head or the number of header lines over the limits
    Page,            // the page
    Script,          // the page's script
    Style,           // the page's style sheet
    Feed,            // the WebSocket of live updates
    Table,           // the finished run as CSV
};

struct TRequestLimits {
    qsizetype MaxHead = 8 * 1024;
    qsizetype MaxLine = 2 * 1024;
    int MaxHeaderLines = 40;
};

struct TRoute {
    TRouteKind Kind = TRouteKind::NeedMore;
    // Bytes of the head including its blank line, once it is complete.
    qsizetype HeadLength = 0;
    // The request asks only for the head of the answer (HEAD).
    bool HeadOnly = false;
};

constexpr int kMinWidth = 100;
constexpr int kMaxWidth = 4000;
constexpr int kDefaultWidth = 800;

// The request head as it came off the socket (possibly only its beginning).
// Paths served, each under the session's code:
//   /<code>  and /<code>/    the page
//   /<code>/app.js, /<code>/app.css
//   /<code>/feed            the WebSocket (GET with the upgrade headers)
//   /<code>/run.csv         the finished run
// A query string is ignored. Anything else, or a method other than GET or HEAD, is
// answered 404 exactly as a wrong code is.
// The width in pixels the page draws its charts at: "w" in the feed's query, clamped
// to kMinWidth..kMaxWidth; kDefaultWidth when absent or not a plain number.
int WidthFromQuery(QByteArrayView query);

TRoute RouteRequest(QByteArrayView head, const TShareCode& code, const TRequestLimits& limits = {});

} // namespace qlx
