// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>

// What a test cannot run without (a tool, a part of Qt): when the machine
// lacks it, the test is skipped on a developer's machine and fails in CI
// (CI set), where ./dev test has installed everything.
#define ITOG_MUST_HAVE(present, what)                                            \
    do {                                                                         \
        if (!(present)) {                                                        \
            if (qEnvironmentVariableIsSet("CI"))                                 \
                QFAIL(what " is missing; ./dev test installs it");               \
            QSKIP(what " is missing");                                           \
        }                                                                        \
    } while (false)
