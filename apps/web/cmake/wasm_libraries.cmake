# The browser build's libraries. The toolchain's sysroot has none of the Debian
# packages, and handing the compiler the whole of /usr/include would mix the
# host's C library into the wasm one; so only the three header-only libraries
# are staged, as links in a folder of their own, and offered as the same
# targets find_package gives the native build.
set(TILERISE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/staged-include)
file(MAKE_DIRECTORY ${TILERISE_WEB_INCLUDE})
foreach(lib nlohmann glm fmt)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "the web build needs /usr/include/${lib} (see scripts/install-deps.sh)")
  endif()
  if(NOT EXISTS ${TILERISE_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${TILERISE_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${TILERISE_WEB_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TILERISE_WEB_INCLUDE})
add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TILERISE_WEB_INCLUDE}
                      INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)

# The game throws and catches (configuration and save file errors), so C++
# exceptions stay on; the staged headers come in as system headers.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This toolchain's coroutines exist only in their experimental form (see
# platform/sequence/coro.hpp); the compiler's notice that it will drop that form
# is no fault of the code.
add_compile_options(-Wno-deprecated-experimental-coroutine)
