# 64-bit Windows (x86_64) with Debian's mingw-w64, POSIX thread model: the same code as the
# product, built so that its tests run under 64-bit Wine on machines that cannot start 32-bit
# programs.  x86_64 always computes in SSE2.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MW_TRIPLE x86_64-w64-mingw32)
set(MW_ARCH_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
