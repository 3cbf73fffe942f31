# Toolchain for the Windows build with Debian's mingw-w64 (i686):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# scripts/package-windows uses it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(OGLET_WINDOWS_TRIPLET i686-w64-mingw32)
# The win32 thread model needs no pthread library beside the program.
set(CMAKE_C_COMPILER ${OGLET_WINDOWS_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${OGLET_WINDOWS_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${OGLET_WINDOWS_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OGLET_WINDOWS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
