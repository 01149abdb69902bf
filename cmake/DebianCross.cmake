# A CMake toolchain file for a cross build with Debian's cross compilers and
# the libraries of the target architecture installed through multiarch
# (dpkg --add-architecture ARCH; apt-get install g++-TRIPLET libpng-dev:ARCH ...):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/DebianCross.cmake -DVORNAX_CROSS_ARCH=arm64
# VORNAX_CROSS_ARCH is a Debian architecture (arm64, ppc64el, riscv64, ...).
# Programs of the target built along the way (the icon drawn by vorntool,
# the tests' discovery, ctest itself) run under qemu-user where it is
# installed (qemu-user or qemu-user-static), through the architecture's
# multiarch C library, so no system root is needed.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORNAX_CROSS_ARCH)
if(NOT VORNAX_CROSS_ARCH)
  set(VORNAX_CROSS_ARCH "$ENV{VORNAX_CROSS_ARCH}")
endif()
if(NOT VORNAX_CROSS_ARCH)
  message(FATAL_ERROR "Set VORNAX_CROSS_ARCH to the Debian architecture to build for (for example arm64)")
endif()
# The environment carries it into the try_compile projects too.
set(ENV{VORNAX_CROSS_ARCH} "${VORNAX_CROSS_ARCH}")

execute_process(COMMAND dpkg-architecture -a${VORNAX_CROSS_ARCH} -qDEB_HOST_GNU_TYPE
                OUTPUT_VARIABLE vornax_triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
execute_process(COMMAND dpkg-architecture -a${VORNAX_CROSS_ARCH} -qDEB_HOST_MULTIARCH
                OUTPUT_VARIABLE vornax_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND dpkg-architecture -a${VORNAX_CROSS_ARCH} -qDEB_HOST_GNU_CPU
                OUTPUT_VARIABLE vornax_cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(failed OR NOT vornax_triplet)
  message(FATAL_ERROR "dpkg-architecture knows no architecture '${VORNAX_CROSS_ARCH}'")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${vornax_cpu})
set(CMAKE_LIBRARY_ARCHITECTURE ${vornax_multiarch})
find_program(vornax_cross_cxx ${vornax_triplet}-g++)
find_program(vornax_cross_cc ${vornax_triplet}-gcc)
if(NOT vornax_cross_cxx OR NOT vornax_cross_cc)
  message(FATAL_ERROR "No ${vornax_triplet}-g++: install Debian's g++-${vornax_triplet}")
endif()
set(CMAKE_C_COMPILER ${vornax_cross_cc})
set(CMAKE_CXX_COMPILER ${vornax_cross_cxx})

# Libraries and headers of the target only: multiarch puts them under
# /usr/lib/TRIPLET beside the machine's own, with the headers in /usr/include
# shared. Programs (gzip, cmake, the validators) are the machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${vornax_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${vornax_multiarch}/pkgconfig:/usr/share/pkgconfig")

# qemu-user names the CPU as the GNU triplet does (aarch64, riscv64,
# ppc64le, ...); Debian's ppc64el is powerpc64le there.
string(REPLACE "powerpc64" "ppc64" vornax_qemu_cpu "${vornax_cpu}")
find_program(vornax_qemu NAMES qemu-${vornax_qemu_cpu} qemu-${vornax_qemu_cpu}-static)
if(vornax_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${vornax_qemu})
else()
  message(STATUS "No qemu-${vornax_qemu_cpu}: what is built for ${VORNAX_CROSS_ARCH} cannot run here, so neither "
                 "its tests nor the package's icon (install qemu-user)")
endif()
# The package's architecture (cmake/Package.cmake).
set(VORNAX_DEB_ARCHITECTURE ${VORNAX_CROSS_ARCH})
