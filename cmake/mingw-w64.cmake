# What both Windows toolchains share, for Debian's mingw-w64; the toolchain
# file of each architecture sets CMAKE_SYSTEM_PROCESSOR and includes this.
set(CMAKE_SYSTEM_NAME Windows)
set(OGLET_WINDOWS_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
# The win32 thread model needs no pthread library beside the program.
set(CMAKE_C_COMPILER ${OGLET_WINDOWS_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${OGLET_WINDOWS_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${OGLET_WINDOWS_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OGLET_WINDOWS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
