# Read after CMake's Windows-GNU platform file (see CMAKE_USER_MAKE_RULES_OVERRIDE
# in mingw-w64-x86_64.cmake): static archives before import libraries, so a
# library that exists both ways links into the .exe instead of needing its DLL.
set(CMAKE_FIND_LIBRARY_SUFFIXES ".a" ".lib" ".dll.a")
