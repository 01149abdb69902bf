#include <atomic>

#include "compute/fast_kernels.h"

namespace {
std::atomic<SimdLevel> highestAllowed{SimdLevel::Avx2};
}  // namespace

SimdLevel cpuSimdLevel() {
    static const SimdLevel level = __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Scalar;
    return level;
}

SimdLevel activeSimdLevel() {
    const SimdLevel cpu = cpuSimdLevel();
    const SimdLevel allowed = highestAllowed.load(std::memory_order_relaxed);
    return static_cast<int>(allowed) < static_cast<int>(cpu) ? allowed : cpu;
}

void limitSimdLevel(SimdLevel highest) { highestAllowed.store(highest, std::memory_order_relaxed); }

FixedRowKernel chooseFixedKernel(const FastKernels& kernels) {
    return activeSimdLevel() == SimdLevel::Avx2 ? kernels.fixedAvx2 : kernels.fixedScalar;
}
