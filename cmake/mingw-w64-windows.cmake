# The Windows configuration built with MinGW (see mingw-w64-clang.cmake). The product's code is compiled as on
# Windows; only what MinGW lacks is supplied here:
# - the Windows Runtime ABI headers the SDK would give (windows.foundation.h, windows.media.control.h, ...):
#   src/platform/standin/sdk forwards them to the stand-in's declarations, ahead of MinGW's own;
# - cmake/mingw-include: delayimp.h as the SDK declares it;
# - the import library that names the Node-API exports after node.exe, made with llvm-dlltool.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/mingw-include ${PROJECT_SOURCE_DIR}/src/platform/standin/sdk)

# Sets NODE_IMPORT_LIB to a plain import library of node.exe made from the Node-API def file. lld turns its
# references into delay imports (-Wl,--delayload=node.exe), with their address table in writable data.
function(velmora_mingw_node_import_lib def_file)
  set(import_lib ${CMAKE_CURRENT_BINARY_DIR}/libnode.dll.a)
  add_custom_command(OUTPUT ${import_lib}
    COMMAND ${VELMORA_DLLTOOL} -m i386:x86-64 -D node.exe -d ${def_file} -l ${import_lib}
    DEPENDS ${def_file} VERBATIM)
  set(NODE_IMPORT_LIB ${import_lib} PARENT_SCOPE)
endfunction()
