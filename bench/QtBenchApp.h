// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The application a widget benchmark runs in: a QApplication on the offscreen
// platform unless another is chosen, then the benchmarks the command line names.

#include <benchmark/benchmark.h>

#include <QApplication>

class QtBenchApp {
public:
    QtBenchApp(int& argc, char** argv)
        : m_argc(argc)
        , m_argv(argv)
        , m_app(argc, argv)
    { }

    int Run()
    {
        benchmark::Initialize(&m_argc, m_argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    struct OffscreenUnlessChosen {
        OffscreenUnlessChosen()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    };

    int& m_argc;
    char** m_argv;
    OffscreenUnlessChosen m_platform;
    QApplication m_app;
};
