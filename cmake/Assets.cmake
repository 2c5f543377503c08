# The resource root of a build is ${TORQLY_ASSETS_OUT}: the hand-written assets/ tree copied as is,
# plus whatever the baking tools generate (they depend on torqly_assets and write into the same root).
file(GLOB_RECURSE TORQLY_SOURCE_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(TORQLY_ASSETS_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
    OUTPUT ${TORQLY_ASSETS_STAMP}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${TORQLY_ASSETS_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${TORQLY_ASSETS_STAMP}
    DEPENDS ${TORQLY_SOURCE_ASSETS}
    COMMENT "Copying assets")
add_custom_target(torqly_assets ALL DEPENDS ${TORQLY_ASSETS_STAMP})

# Building the game builds every resource it reads, the baked ones included (scripts/play and
# scripts/package build the torqly target alone). The baking tools are added after the layers, so
# the link is made here.
if(TARGET torqly AND TARGET torqly_generated_assets)
    add_dependencies(torqly torqly_generated_assets)
endif()
