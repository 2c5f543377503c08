# Warnings and sanitizers apply to our own targets through this interface library.
add_library(torqly_options INTERFACE)
target_compile_options(torqly_options INTERFACE -Wall -Wextra -Wpedantic)
if(TORQLY_SANITIZE)
    target_compile_options(torqly_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
    target_link_options(torqly_options INTERFACE -fsanitize=address,undefined)
endif()

# torqly_add_layer(name SOURCES... DEPS ...): one static library per layer directory.
function(torqly_add_layer name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(torqly_${name} STATIC ${L_SOURCES})
    target_include_directories(torqly_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(torqly_${name} PUBLIC torqly_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()
