# A game copied away from its resources says where it looked and stops with status 1 instead of
# failing on the first template it cannot find.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/bin)
file(COPY ${TORQLY} DESTINATION ${OUT}/bin)
get_filename_component(name ${TORQLY} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TORQLY_ASSETS ${OUT}/bin/${name} --headless --frames 2
                        --data-dir ${OUT}/data
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no resources at ${OUT}/bin/assets")
    message(FATAL_ERROR "exit ${rc}, expected 1 and the folder named in:\n${err}")
endif()
