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
// (1 to core's kMaxDepthLimit), exactly as the build's plain kernel gives it with the same limit.
// These read no global state, so worker threads may call them freely.
using FixedRowKernel = void (*)(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                                std::uint16_t* depths);
using RealRowKernel = void (*)(const double* cx, const double* cy, int count, std::int16_t depthLimit,
                               std::uint16_t* depths);

// The points of many rows for the vector kernels, row after row: once every
// point of a row is taken, the lanes that finish take the next row's points
// (asked for with nextRow), so the deep points at the end of a row never run
// in nearly empty vectors. Each row is reported with rowDone once its last
// depth is in. Kernels use only take(), handIn() and the hooks.
struct FixedPointFeed {
    struct Row {
        const Fixed28* cx = nullptr;
        const Fixed28* cy = nullptr;
        int count = 0;
        std::uint16_t* depths = nullptr;  // depths[i] for point i of the row
        int id = 0;                       // the caller's name for the row
        int remaining = 0;                // depths not yet handed in
    };
    // More rows than all the lanes of a kernel can hold points of at once.
    static constexpr int kSlots = 128;

    // Fills `row` (cx, cy, count, depths, id) with the next row; false when
    // there is none. Its cx and cy are read only until the next call.
    bool (*nextRow)(void* context, Row& row) = nullptr;
    void (*rowDone)(void* context, int id) = nullptr;
    void* context = nullptr;

    Row rows[kSlots];
    int slot = 0;  // the row points are taken from
    int next = 0;  // its next point
    int opened = 0;

    // The row with points left to take, after fetching rows as needed;
    // false when every row is taken.
    bool take() {
        while (opened == 0 || next == rows[slot].count) {
            const int fresh = opened % kSlots;
            Row& row = rows[fresh];
            row = Row{};
            if (!nextRow(context, row)) return false;
            ++opened;
            row.remaining = row.count;
            slot = fresh;
            next = 0;
            if (row.count == 0) rowDone(context, row.id);
        }
        return true;
    }
    // The name a lane keeps for point `index` of slot `s`, and back.
    static std::int64_t pixelOf(int s, int index) { return (std::int64_t{s} << 32) | index; }
    void handIn(std::int64_t pixel, std::uint16_t depth) {
        Row& row = rows[pixel >> 32];
        row.depths[pixel & 0xFFFFFFFF] = depth;
        if (--row.remaining == 0) rowDone(context, row.id);
    }
};

using FixedFeedKernel = void (*)(FixedPointFeed& feed, std::int16_t depthLimit);

struct FastKernels {
    FixedRowKernel fixedScalar;  // one point at a time: runs on every x86-64
    FixedRowKernel fixedAvx2;    // needs AVX2
    FixedRowKernel fixedAvx512;  // needs AVX-512 F, DQ, BW and VL
    RealRowKernel real;          // three orbits interleaved on the x87 stack
    // The AVX2 and AVX-512 kernels over a feed of rows; nullptr where a build
    // has none (its fast engine then goes row by row).
    FixedFeedKernel fixedAvx2Feed = nullptr;
    FixedFeedKernel fixedAvx512Feed = nullptr;
    // The 128-bit vector kernel, the fast engine's where the target has no
    // AVX2 (compute/target_arithmetic.h); nullptr: the scalar kernel instead.
    FixedRowKernel fixedSimd128 = nullptr;
};

// The kernels a frame's rows are computed with (compute/frame_rows.h).
struct FrameKernels {
    FixedRowKernel fixed = nullptr;  // nullptr: the build's plain kernels
    RealRowKernel real = nullptr;
    FixedFeedKernel fed = nullptr;  // nullptr: fixed point row by row
};

// Instruction sets the fixed-point kernels can be chosen by. x86-64 has
// Scalar, Avx2 and Avx512 as its CPU offers them; other targets Simd128 (the
// compiler's vector extensions) or Scalar.
enum class SimdLevel { Scalar, Simd128, Avx2, Avx512 };

// What this CPU offers, detected once.
SimdLevel cpuSimdLevel();
// The level in use: the CPU's, unless lowered by limitSimdLevel or by the
// environment variable VORNAX_SIMD (scalar, avx2 or avx512) (tests and
// measurements exercise the fallbacks that way).
SimdLevel activeSimdLevel();
void limitSimdLevel(SimdLevel highest);
// The fixed-point kernel for the active level.
FixedRowKernel chooseFixedKernel(const FastKernels& kernels);
// Its kernel over a feed of rows; nullptr at the scalar level (one point at a
// time has no lanes to keep full).
FixedFeedKernel chooseFixedFeedKernel(const FastKernels& kernels);
// A build's kernels for the active level; none (the plain kernels) without fast kernels.
FrameKernels chooseFrameKernels(const Build& build);
// The fixed-point kernel of `level`, whatever the CPU offers (callers check).
FixedRowKernel fixedKernelOf(const FastKernels& kernels, SimdLevel level);
// "scalar", "simd128", "avx2", "avx512".
const char* simdLevelName(SimdLevel level);
// The level named `name` (as simdLevelName gives it); false when there is none.
bool parseSimdLevel(const char* name, SimdLevel& level);

namespace kernels16 {
void depthFixedFeedAvx2(FixedPointFeed& feed, std::int16_t depthLimit);
void depthFixedFeedAvx512(FixedPointFeed& feed, std::int16_t depthLimit);
void depthFixedRowScalar(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
void depthFixedRowAvx2(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit, std::uint16_t* depths);
void depthFixedRowAvx512(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
}  // namespace kernels16

namespace kernels32 {
void depthFixedFeedAvx2(FixedPointFeed& feed, std::int16_t depthLimit);
void depthFixedFeedAvx512(FixedPointFeed& feed, std::int16_t depthLimit);
void depthFixedRowScalar(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
void depthFixedRowAvx2(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit, std::uint16_t* depths);
void depthFixedRowAvx512(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths);
}  // namespace kernels32

// The real method is the same in both builds: on the x87 unit where there is
// one (VORNAX_HAVE_X87), else softx87::depthRealRowWithCycles.
void depthRealRowInterleaved(const double* cx, const double* cy, int count, std::int16_t depthLimit,
                             std::uint16_t* depths);
