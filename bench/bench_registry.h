#pragma once

void registerKernelBenchmarks();
void registerThreadBenchmarks();
// The number of cores the thread benchmarks call "all".
int benchCoreCount();
