#pragma once

// The main of a benchmark program whose code needs the toolkit's GUI application object (fonts,
// geometry). It runs on the offscreen platform unless another is asked for.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

inline int runBenchmarksWithGuiApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
