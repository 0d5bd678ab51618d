# Cross-builds the Windows program on Debian or Ubuntu with mingw-w64 (scripts/setup-windows installs it):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
# CTest then runs the Windows test programs under Wine through scripts/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix-thread flavour: the win32 one has no std::thread, std::mutex or std::condition_variable.
set(_ostrevane_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_ostrevane_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_ostrevane_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_ostrevane_triple}-windres)
# Resource scripts are UTF-8, so their Chinese strings reach the program intact.
set(CMAKE_RC_FLAGS_INIT "--codepage=65001")

set(CMAKE_FIND_ROOT_PATH /usr/${_ostrevane_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the .exe imports only DLLs that every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

get_filename_component(_ostrevane_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_ostrevane_root}/scripts/wine-run")
