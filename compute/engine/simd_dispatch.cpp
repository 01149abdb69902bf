/*
 * Picks the row kernels by instruction set. The active level is the lowest of three: what the CPU
 * or target offers, the cap from VORNAX_SIMD and the limit set at run time; the first two are
 * worked out once and kept. The choosers turn that level into entries of a build's kernel table,
 * where a null pointer sends the frame's rows down a slower path.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "compute/fast_kernels.h"
#include "compute/target_arithmetic.h"

namespace {

// x86-64 asks the CPU; every other target has what it was built for.
SimdLevel detectedLevel() {
#if VORNAX_HAVE_X86_VECTORS
    __builtin_cpu_init();
    // One missing feature rules out the AVX-512 kernels; such a CPU is then tested for AVX2.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2")) {
        return SimdLevel::Avx512;
    }
    return __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Scalar;
#elif VORNAX_HAVE_VECTOR_EXTENSIONS
    return SimdLevel::Simd128;
#else
    return SimdLevel::Scalar;
#endif
}

// VORNAX_SIMD caps the level for the whole process; an unknown value is ignored.
SimdLevel environmentCap() {
    // The top level means no cap. parseSimdLevel leaves it untouched for a name it rejects, and
    // simd128 is one of those.
    SimdLevel level = SimdLevel::Avx512;
    const char* value = std::getenv("VORNAX_SIMD");
    if (value != nullptr) parseSimdLevel(value, level);
    return level;
}

// Relies on the enumerators rising in order: avx2 (2) against simd128 (1) gives simd128, so a cap
// never raises the level.
SimdLevel lower(SimdLevel a, SimdLevel b) { return static_cast<int>(a) < static_cast<int>(b) ? a : b; }

std::atomic<SimdLevel> highestAllowed{SimdLevel::Avx512};

}  // namespace

SimdLevel cpuSimdLevel() {
    static const SimdLevel level = detectedLevel();
    return level;
}

SimdLevel activeSimdLevel() {
    static const SimdLevel cap = environmentCap();
    return lower(lower(cpuSimdLevel(), cap), highestAllowed.load(std::memory_order_relaxed));
}

// Takes effect at the next activeSimdLevel call; kernels already chosen stay in use.
void limitSimdLevel(SimdLevel highest) { highestAllowed.store(highest, std::memory_order_relaxed); }

FixedRowKernel fixedKernelOf(const FastKernels& kernels, SimdLevel level) {
    // Without x86 vectors the AVX entries are null and are returned as such; activeSimdLevel never
    // yields those levels there.
    switch (level) {
        case SimdLevel::Avx512: return kernels.fixedAvx512;
        case SimdLevel::Avx2: return kernels.fixedAvx2;
        case SimdLevel::Simd128:
            if (kernels.fixedSimd128 != nullptr) return kernels.fixedSimd128;
            break;
        case SimdLevel::Scalar: break;
    }
    return kernels.fixedScalar;
}

FixedRowKernel chooseFixedKernel(const FastKernels& kernels) { return fixedKernelOf(kernels, activeSimdLevel()); }

FixedFeedKernel chooseFixedFeedKernel(const FastKernels& kernels) {
    switch (activeSimdLevel()) {
        case SimdLevel::Avx512: return kernels.fixedAvx512Feed;
        case SimdLevel::Avx2: return kernels.fixedAvx2Feed;
        case SimdLevel::Simd128:
        case SimdLevel::Scalar: break;
    }
    return nullptr;
}

FrameKernels chooseFrameKernels(const Build& build) {
    if (build.fast == nullptr) return {};
    return {chooseFixedKernel(*build.fast), build.fast->real, chooseFixedFeedKernel(*build.fast)};
}

const char* simdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Avx512: return "avx512";
        case SimdLevel::Avx2: return "avx2";
        case SimdLevel::Simd128: return "simd128";
        case SimdLevel::Scalar: break;
    }
    return "scalar";
}

// The levels a user caps the engine at (--simd, VORNAX_SIMD); simd128 is
// what a target without AVX2 has, below either cap.
bool parseSimdLevel(const char* name, SimdLevel& level) {
    for (const SimdLevel candidate : {SimdLevel::Scalar, SimdLevel::Avx2, SimdLevel::Avx512}) {
        if (std::strcmp(name, simdLevelName(candidate)) == 0) {
            level = candidate;
            return true;
        }
    }
    return false;
}
