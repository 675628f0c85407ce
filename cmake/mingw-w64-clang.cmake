# Cross-compiles the Windows configuration on Linux: clang for x86_64-w64-mingw32 over the headers and libraries
# of Debian's mingw-w64 (posix threads), linked by lld. The C++ runtime, libgcc and winpthreads are linked
# statically, so a built module needs only what every Windows system (and Wine) has.
#   cmake -S . -B build-wine -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-clang.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VELMORA_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VELMORA_MINGW_TRIPLE})
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)
find_program(VELMORA_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)

# clang does not find the C++ library of Debian's mingw-w64 GCC by itself: it lives under the GCC of the posix
# thread model, whose directory that GCC names.
execute_process(COMMAND ${VELMORA_MINGW_TRIPLE}-g++-posix -print-libgcc-file-name
  OUTPUT_VARIABLE velmora_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE velmora_gcc_lookup)
if(NOT velmora_gcc_lookup EQUAL 0)
  message(FATAL_ERROR "${VELMORA_MINGW_TRIPLE}-g++-posix not found: install mingw-w64")
endif()
get_filename_component(VELMORA_MINGW_GCC_DIR ${velmora_libgcc} DIRECTORY)
set(velmora_cxx_include ${VELMORA_MINGW_GCC_DIR}/include/c++)

set(CMAKE_CXX_FLAGS_INIT
  "-Wno-unused-command-line-argument -nostdinc++ -isystem ${velmora_cxx_include} -isystem ${velmora_cxx_include}/${VELMORA_MINGW_TRIPLE} -isystem ${velmora_cxx_include}/backward")
# std::thread and std::mutex of the posix thread model sit on winpthreads, linked statically too (lld resolves
# archives in any order, so the library may come before the objects).
set(velmora_link_flags
  "-fuse-ld=lld -L${VELMORA_MINGW_GCC_DIR} -static-libgcc -static-libstdc++ -Wl,-Bstatic -lpthread -Wl,-Bdynamic")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${velmora_link_flags})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${velmora_link_flags})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${velmora_link_flags})

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
