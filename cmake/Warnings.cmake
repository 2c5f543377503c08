# Warnings and sanitizers apply to our own targets through this interface library.
add_library(torqly_options INTERFACE)
target_compile_options(torqly_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 at -O2 reports -Wrestrict inside libstdc++'s own std::string code (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(torqly_options INTERFACE -Wno-restrict)
endif()
if(TORQLY_SANITIZE)
    target_compile_options(torqly_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
    target_link_options(torqly_options INTERFACE -fsanitize=address,undefined)
endif()

# torqly_add_layer(name SOURCES... DEPS ...): one static library per layer directory.
#
# There is no include root over all of src/: each layer's headers are reached through a folder of
# its own in the build tree that holds one link, <layer> -> src/<layer>, and a target sees the roots
# of exactly the layers it links. The compiler itself then refuses "board/TQBoard.h" in the engine.
function(torqly_add_layer name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    torqly_check_layer_link(${name} ${L_DEPS} ${L_PRIVATE_DEPS})
    set(root ${CMAKE_BINARY_DIR}/layer_include/${name})
    if(NOT IS_SYMLINK ${root}/${name})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
    endif()
    add_library(torqly_${name} STATIC ${L_SOURCES})
    target_include_directories(torqly_${name} PUBLIC ${root})
    target_link_libraries(torqly_${name} PUBLIC torqly_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    torqly_check_layer_closure(${name})
endfunction()
