// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace qlxtest {

// Whether a test that finds something it needs missing (a built library, a program,
// installed translations) fails instead of skipping. A developer's machine may lack
// LibreOffice or a tool; the CI machine has everything, so there a skip would only
// hide a test that no longer runs. tools/test.sh sets QLX_REQUIRE_PREREQUISITES=1;
// CI=true (as CI services set it) does the same.
inline bool PrerequisitesRequired()
{
    const QByteArray required = qgetenv("QLX_REQUIRE_PREREQUISITES").trimmed().toLower();
    if (!required.isEmpty())
        return required != "0" && required != "false" && required != "no";
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

} // namespace qlxtest

// Leaves the test (or its SetUp) because a prerequisite is missing: skipped where
// prerequisites may be missing, failed where they are required. Streams like
// QLX_PREREQUISITE_MISSING(): QLX_PREREQUISITE_MISSING() << "soffice is not installed";
#define QLX_PREREQUISITE_MISSING()                                                                                     \
    return GTEST_MESSAGE_(::qlxtest::PrerequisitesRequired()                                                           \
                              ? "A prerequisite is missing, and this machine must have all of them "                   \
                                "(QLX_REQUIRE_PREREQUISITES or CI is set)"                                             \
                              : "Skipped: a prerequisite is missing",                                                  \
                          ::qlxtest::PrerequisitesRequired() ? ::testing::TestPartResult::kFatalFailure                \
                                                             : ::testing::TestPartResult::kSkip)
