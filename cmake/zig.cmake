# Cross-builds with zig's C++ toolchain: clang with the C library, libc++
# and system headers of every target zig knows, macOS and Linux with musl on
# x86_64 and arm64 among them. Configure with -DZIG=<zig> -DZIG_TARGET=<target>
# (x86_64-macos, aarch64-macos, aarch64-linux-musl, x86_64-linux-musl).

set(ZIG "" CACHE FILEPATH "The zig program")
set(ZIG_TARGET "" CACHE STRING "zig's name of the target, such as aarch64-macos")
if(NOT ZIG OR NOT ZIG_TARGET)
  message(FATAL_ERROR "Set ZIG (the zig program) and ZIG_TARGET (such as aarch64-macos)")
endif()
# The checks CMake compiles along the way need them too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIG ZIG_TARGET)

if(ZIG_TARGET MATCHES "macos")
  set(CMAKE_SYSTEM_NAME Darwin)
elseif(ZIG_TARGET MATCHES "linux")
  set(CMAKE_SYSTEM_NAME Linux)
else()
  message(FATAL_ERROR "A zig target for macOS or Linux: ${ZIG_TARGET}")
endif()
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${ZIG_TARGET})

# zig builds its C and C++ libraries from source once for each optimization
# mode and kind of program it sees, minutes each: every link makes the same
# kind, the checks' included. On Linux that kind is a static
# position-independent program. The link by which CMake names the compiler
# is made with the compiler flags below alone, hence their -O3, the Release
# build's: on macOS it then shares the libraries of the rest; on Linux,
# where it compiles in the same step, zig still builds it a set of its own.
set(CMAKE_TRY_COMPILE_CONFIGURATION Release)
set(CMAKE_C_FLAGS_INIT -O3)
set(CMAKE_CXX_FLAGS_INIT -O3)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  string(APPEND CMAKE_C_FLAGS_INIT " -fPIE")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -fPIE")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static-pie)
endif()

set(CMAKE_C_COMPILER ${ZIG} cc -target ${ZIG_TARGET})
set(CMAKE_CXX_COMPILER ${ZIG} c++ -target ${ZIG_TARGET})

# The archiver is run by its path alone: a script stands for "zig ar".
foreach(strumento ar ranlib)
  set(script ${CMAKE_BINARY_DIR}/zig-${strumento})
  file(WRITE ${script} "#!/bin/sh\nexec \"${ZIG}\" ${strumento} \"$@\"\n")
  file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                   WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_AR ${CMAKE_BINARY_DIR}/zig-ar CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${CMAKE_BINARY_DIR}/zig-ranlib CACHE FILEPATH "" FORCE)
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  # CMake wants Apple's tool for shared libraries' install names; nothing
  # here builds a shared library.
  find_program(PERSONALE_VERO true REQUIRED)
  set(CMAKE_INSTALL_NAME_TOOL ${PERSONALE_VERO})
  # zig's Mach-O linker refuses the -v with which CMake learns the
  # compiler's ABI; every macOS target here is 64-bit.
  set(CMAKE_SIZEOF_VOID_P 8)
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
