#pragma once
// The entry of a benchmark program whose windows need a widget application: offscreen unless a
// platform is set, so that figures do not depend on a display.
#include <QApplication>
#include <benchmark/benchmark.h>

#define QUORVAN_BENCHMARK_MAIN_WIDGETS()                                                                     \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
