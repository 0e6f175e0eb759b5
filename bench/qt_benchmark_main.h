// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry point of a benchmark of Qt widgets: a HOME of its own (no real settings file is
// read), the offscreen platform unless another is asked for, and a QApplication around the runs.
// `teardown` drops what the benchmarks built while the QApplication still exists.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

inline int qt_benchmark_main(int argc, char** argv, void (*teardown)()) {
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    teardown();
    return 0;
}
