// What the processor the program is built for offers the kernels, chosen
// when it is built, from the compiler's own description of the target:
//   VORNAX_HAVE_X87          long double is the x87 unit's extended format
//                            (x86): the real method runs on the unit itself;
//                            elsewhere on the software format
//                            (compute/soft_extended.h), bit for bit the same.
//   VORNAX_HAVE_X86_VECTORS  the AVX2 and AVX-512 fixed-point kernels are
//                            built (x86-64), and chosen at run time by what
//                            the CPU offers; elsewhere the fixed-point method
//                            runs on the 128-bit kernels written with the
//                            compiler's vector extensions (NEON on arm64),
//                            which the compiler breaks into scalar operations
//                            where the target has no vectors.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#define VORNAX_HAVE_X87 1
#else
#define VORNAX_HAVE_X87 0
#endif

#if defined(__x86_64__)
#define VORNAX_HAVE_X86_VECTORS 1
#else
#define VORNAX_HAVE_X86_VECTORS 0
#endif

// The 128-bit kernels need the vector extensions of GCC and clang; other
// compilers run the fixed-point method one point at a time.
#if defined(__GNUC__)
#define VORNAX_HAVE_VECTOR_EXTENSIONS 1
#else
#define VORNAX_HAVE_VECTOR_EXTENSIONS 0
#endif
