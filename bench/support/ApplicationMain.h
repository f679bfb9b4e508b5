#pragma once
// The main of a benchmark that opens the program's own serial port: that port waits in its
// I/O thread's event loop, which Qt runs only inside an application, as the program
// always has one.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#define WAVELORE_BENCHMARK_MAIN_WITH_APPLICATION()        \
    int main(int argc, char **argv)                       \
    {                                                     \
        QCoreApplication app(argc, argv);                 \
        benchmark::Initialize(&argc, argv);               \
        benchmark::RunSpecifiedBenchmarks();              \
        benchmark::Shutdown();                            \
        return 0;                                         \
    }
