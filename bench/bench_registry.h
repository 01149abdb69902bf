#pragma once

#include <functional>
#include <string>

void registerKernelBenchmarks();
void registerThreadBenchmarks();
void registerPeakBenchmarks();
// The peak-loop shares, from the wall times (ms) of the run by benchmark name.
void printPeakFractions(const std::function<const double*(const std::string&)>& timeOf);
// The number of cores the thread benchmarks call "all".
int benchCoreCount();
