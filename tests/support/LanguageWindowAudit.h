// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests that show windows once in each language share: the languages, and
// the look at one window in one of them (its texts, its picture, its size).

#include "WidgetTextAudit.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <string>

class QWidget;

namespace qlxtest {

struct TestLanguage {
    int index; // the settings' language index: 0 Chinese, 1 English, 2 Russian
    const char* name;
    friend void PrintTo(const TestLanguage& l, std::ostream* os) { *os << l.name; }
};

inline constexpr TestLanguage kTestLanguages[] = {{0, "Chinese"}, {1, "English"}, {2, "Russian"}};

// Names a parameterised test after its language (INSTANTIATE_TEST_SUITE_P).
struct TestLanguageName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

// Runs the queued events a few times, so that layouts and deferred work settle.
void SettleEvents(int rounds = 5);

// The files of `folder` among `files` that are not there.
QStringList MissingFiles(const QString& folder, std::initializer_list<const char*> files);

// Looks at `window` after the events settled: its texts (Chinese ones only when the
// language is not Chinese), the keys of its controls (no two on one key), and its
// size against the screen's. With
// QLX_WINDOW_SHOTS=<folder> a picture of it is kept there as
// "<shotPrefix><language>-<where>.png". Gives what is wrong, one finding a line;
// empty when nothing is.
QString AuditLanguageWindow(QWidget* window, const TestLanguage& language, const QString& where,
                            const QString& shotPrefix, WidgetTextAuditOptions options = {});

} // namespace qlxtest
