# Runs `torqly --headless --frames 30 --screenshot` on a fresh data folder and checks the PNG.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TORQLY} --headless --demo --frames 30 --screenshot ${OUT}/shot.png --data-dir ${OUT}/data
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "torqly exited with ${rc}")
endif()
file(READ ${OUT}/shot.png head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "no PNG written: ${head}")
endif()
file(SIZE ${OUT}/shot.png size)
if(size LESS 10000)
    message(FATAL_ERROR "the screenshot is nearly empty (${size} bytes)")
endif()

# A screenshot that cannot be written fails the run and is never reported as written.
execute_process(COMMAND ${TORQLY} --headless --demo --frames 2 --screenshot /dev/full --data-dir ${OUT}/data
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(rc EQUAL 0 OR "${err}${out}" MATCHES "written")
    message(FATAL_ERROR "a failed screenshot write exited with ${rc}: ${err}${out}")
endif()
