# The browser build's libraries. The toolchain's sysroot has none of the Debian
# packages, and handing the compiler the whole of /usr/include would mix the
# host's C library into the wasm one; so only the two header-only libraries
# are staged, as links in a folder of their own, and offered as the same
# targets find_package gives the native build.
set(TILERISE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/staged-include)
file(MAKE_DIRECTORY ${TILERISE_WEB_INCLUDE})
foreach(lib nlohmann glm)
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
# The game throws and catches (configuration and save file errors), so C++
# exceptions stay on, as WebAssembly's own exceptions: the older JavaScript
# emulation routes every call that may throw through a JavaScript wrapper,
# which made the module a quarter bigger (7 % compressed) and each such call
# slower. Every browser the page supports (it needs WebAssembly and a service
# worker) has had them since 2021-2022.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# This toolchain's coroutines exist only in their experimental form (see
# platform/sequence/coro.hpp); the compiler's notice that it will drop that form
# is no fault of the code.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# No run-time type information: the runtime finds components and listeners by
# keys of its own (platform/core/type_key.hpp), so the module need not carry
# the name and description of every class and every lambda wrapped in a
# std::function. The thrown and caught types keep theirs.
add_compile_options(-fno-rtti)
# The page never exits (its C runtime's atexit keeps nothing), so a static
# object's destructor would never run: without them the module no longer
# carries each destructor and its registration (0.8 KB served).
add_compile_options(-fno-c++-static-destructors)
# The link sees the whole program, so a virtual function that no call can
# reach leaves with its class's table. That needs the classes' tables to be
# the module's own (hidden): the page's entry points are exported by name at
# the link, not by visibility. 8.7 KB of code, 1.8 KB served.
add_compile_options(-fvisibility=hidden -fwhole-program-vtables -fvirtual-function-elimination)
add_link_options(-fwhole-program-vtables -fvirtual-function-elimination)
# std::function in the library's smaller form: each wrapped callable brings one
# table of three plain functions (call, copy, destroy) instead of a class with
# seven virtual ones. It changes the type's layout, which only this build's
# own code ever sees: the module is linked from nothing else.
add_compile_definitions(_LIBCPP_ABI_OPTIMIZED_FUNCTION)
