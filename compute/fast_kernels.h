// The fast kernels of a build: the same depths as its plain kernels, computed
// for many points per call. Fixed point runs eight lanes per AVX-512 vector or
// four per AVX2 vector with several vectors in flight, or one point at a time
// where neither is there; the real method interleaves three orbits on the x87
// stack. Every variant also
// compares an orbit's state, at the ends of short stretches, with a state it
// saved earlier: an exact repeat means the orbit is periodic from then on,
// every state of its period has already been tested, so it never escapes and
// its depth is 0 whatever the iteration limit.
#pragma once

#include <cstdint>

#include "compute/kernels.h"

// depths[i] := the depth of c = cx[i] + i·cy[i] with the iteration limit `depthLimit`
// (1 to 8191), exactly as the build's plain kernel gives it with the same limit.
// These read no global state, so worker threads may call them freely.
using FixedRowKernel = void (*)(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                                std::uint16_t* depths);
using RealRowKernel = void (*)(const double* cx, const double* cy, int count, std::int16_t depthLimit,
                               std::uint16_t* depths);

struct FastKernels {
    FixedRowKernel fixedScalar;  // one point at a time: runs on every x86-64
    FixedRowKernel fixedAvx2;    // needs AVX2
    FixedRowKernel fixedAvx512;  // needs AVX-512 F, DQ, BW and VL
    RealRowKernel real;          // three orbits interleaved on the x87 stack
};

// Instruction sets the fixed-point kernels can be chosen by.
enum class SimdLevel { Scalar, Avx2, Avx512 };

// What this CPU offers, detected once.
SimdLevel cpuSimdLevel();
// The level in use: the CPU's, unless lowered by limitSimdLevel or by the
// environment variable VORNAX_SIMD (scalar, avx2 or avx512) (tests and
// measurements exercise the fallbacks that way).
SimdLevel activeSimdLevel();
void limitSimdLevel(SimdLevel highest);
// The fixed-point kernel for the active level.
FixedRowKernel chooseFixedKernel(const FastKernels& kernels);
// The fixed-point kernel of `level`, whatever the CPU offers (callers check).
FixedRowKernel fixedKernelOf(const FastKernels& kernels, SimdLevel level);
// "scalar", "avx2", "avx512".
const char* simdLevelName(SimdLevel level);
// The level named `name` (as simdLevelName gives it); false when there is none.
bool parseSimdLevel(const char* name, SimdLevel& level);

namespace kernels16 {
void depthFixedRowScalar(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
void depthFixedRowAvx2(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit, std::uint16_t* depths);
void depthFixedRowAvx512(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
// The AVX-512 and AVX2 kernels with 2 to 8 vectors in flight (nullptr
// otherwise), to measure them.
FixedRowKernel depthFixedRowAvx512On(int vectors);
FixedRowKernel depthFixedRowAvx2On(int vectors);
}  // namespace kernels16

namespace kernels32 {
void depthFixedRowScalar(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
void depthFixedRowAvx2(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit, std::uint16_t* depths);
void depthFixedRowAvx512(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
// The AVX-512 and AVX2 kernels with 2 to 8 vectors in flight (nullptr
// otherwise), to measure them.
FixedRowKernel depthFixedRowAvx512On(int vectors);
FixedRowKernel depthFixedRowAvx2On(int vectors);
}  // namespace kernels32

// The real method is the same in both builds.
void depthRealRowInterleaved(const double* cx, const double* cy, int count, std::int16_t depthLimit,
                             std::uint16_t* depths);
