#pragma once

#include <functional>
#include <string>

void registerKernelBenchmarks();
void registerThreadBenchmarks();
void registerPeakBenchmarks();
void registerDeepBenchmarks();
// The peak-loop shares, from the wall times (ms) of the run by benchmark name;
// `load` says how busy the machine was.
void printPeakFractions(const std::function<const double*(const std::string&)>& timeOf, const std::string& load);
// The number of cores the thread benchmarks call "all".
int benchCoreCount();
