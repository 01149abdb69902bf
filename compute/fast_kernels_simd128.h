// The fixed-point row kernels on 128-bit vectors (wasm SIMD128 in the web
// edition's threaded build; SSE2 on x86-64, where the tests run them; NEON on
// arm64 and the like, where the fast engine does): the depths of the build's
// plain kernel, as the other fast kernels.
#pragma once

#include <cstdint>

#include "compute/kernels.h"

namespace kernels16 {
void depthFixedRowSimd128(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                          std::uint16_t* depths);
}  // namespace kernels16

namespace kernels32 {
void depthFixedRowSimd128(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                          std::uint16_t* depths);
}  // namespace kernels32
