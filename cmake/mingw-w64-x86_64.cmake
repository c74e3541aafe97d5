# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model,
# so std::thread and std::mutex work), programs tested under Wine.
#
#   cmake -S . -B build-win -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DKV_WINDOWS_DEPS="$(scripts/windows/deps.sh | tail -n 1)"
#
# KV_WINDOWS_DEPS is the prefix scripts/windows/deps.sh prints; it may also come
# from the environment variable of the same name.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KV_MINGW_TRIPLET}-windres)

# try_compile runs in a project of its own that sees only the variables listed
# here, and it reads this file again: without this the prefix would be lost there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KV_WINDOWS_DEPS)
if(NOT KV_WINDOWS_DEPS AND DEFINED ENV{KV_WINDOWS_DEPS})
  set(KV_WINDOWS_DEPS "$ENV{KV_WINDOWS_DEPS}")
endif()
if(KV_WINDOWS_DEPS)
  set(KV_WINDOWS_DEPS "${KV_WINDOWS_DEPS}" CACHE PATH "Prefix of the Windows libraries built by scripts/windows/deps.sh")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${KV_MINGW_TRIPLET} ${KV_WINDOWS_DEPS})
# Build tools come from the host, libraries and headers only from the target roots:
# a Linux libcurl or libzip must never satisfy find_package here.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every .exe self-contained: libgcc, libstdc++ and winpthread linked in, so only
# Windows' own DLLs are imported and nothing has to be shipped beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# The sysroot holds both libz.a and the import library libz.dll.a, and
# find_library (FindZLIB, pkg_check_modules' IMPORTED_TARGET) takes .dll.a first,
# which would make programs need zlib1.dll. The suffix list is set by CMake's
# platform files after this file is read, hence the rules override.
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static-libs.cmake")
set(ZLIB_USE_STATIC_LIBS ON)

# pkg-config must describe the Windows libraries, never the Linux ones, and the
# prefix holds static libraries only, so their private dependencies are needed too.
set(_kv_pc_dirs /usr/${KV_MINGW_TRIPLET}/lib/pkgconfig)
if(KV_WINDOWS_DEPS)
  list(PREPEND _kv_pc_dirs ${KV_WINDOWS_DEPS}/lib/pkgconfig ${KV_WINDOWS_DEPS}/share/pkgconfig)
endif()
string(REPLACE ";" ":" _kv_pc_dirs "${_kv_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_kv_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments to supply to pkg-config")

# ctest and gtest_discover_tests run the .exe files through Wine.
# The wrapper gives Wine the settings a headless machine needs.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh")
# gtest_discover_tests lists a test program's cases when ctest starts rather than
# right after linking, so building needs no Wine. Its DISCOVERY_TIMEOUT (5 s by
# default) must still allow for the setting up of a new Wine prefix: 120 is safe.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
