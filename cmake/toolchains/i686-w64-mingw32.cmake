# 32-bit Windows (i686), the product, with Debian's mingw-w64, POSIX thread model.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MW_TRIPLE i686-w64-mingw32)
# SSE2 arithmetic instead of x87, so floating-point results match the 64-bit builds.
set(MW_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
