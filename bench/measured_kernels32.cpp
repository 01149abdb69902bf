// VORN32's vector kernels on every count of vectors in flight, and their peak loops.
// Built x86-64 only (compute/target_arithmetic.h), as the kernels it measures.
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_X86_VECTORS

#include "bench/measured_kernels.h"
#include "bench/measured_lanes_avx2.h"
#include "bench/measured_lanes_avx512.h"
#include "compute/kernels32/lanes_avx2.h"
#include "compute/kernels32/lanes_avx512.h"

namespace kernels32 {

FixedRowKernel depthFixedRowAvx512On(int vectors) { return fixed_lanes::depthRow8On<Avx512Lanes>(vectors); }
FixedRowKernel depthFixedRowAvx2On(int vectors) { return fixed_lanes::depthRowOn<Avx2Lanes>(vectors); }
FixedPeakLoop fixedPeakAvx512(int vectors) { return fixed_lanes::peakRow8On<Avx512Lanes>(vectors); }
FixedPeakLoop fixedPeakAvx2(int vectors) { return fixed_lanes::peakRow4On<Avx2Lanes>(vectors); }

}  // namespace kernels32

#endif  // VORNAX_HAVE_X86_VECTORS
