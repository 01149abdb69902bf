// VORN16's vector kernels on every count of vectors in flight, and their peak loops.
#include "bench/measured_kernels.h"
#include "bench/measured_lanes_avx2.h"
#include "bench/measured_lanes_avx512.h"
#include "compute/kernels16/lanes_avx2.h"
#include "compute/kernels16/lanes_avx512.h"

namespace kernels16 {

FixedRowKernel depthFixedRowAvx512On(int vectors) { return fixed_lanes::depthRow8On<Avx512Lanes>(vectors); }
FixedRowKernel depthFixedRowAvx2On(int vectors) { return fixed_lanes::depthRowOn<Avx2Lanes>(vectors); }
FixedPeakLoop fixedPeakAvx512(int vectors) { return fixed_lanes::peakRow8On<Avx512Lanes>(vectors); }
FixedPeakLoop fixedPeakAvx2(int vectors) { return fixed_lanes::peakRow4On<Avx2Lanes>(vectors); }

}  // namespace kernels16
