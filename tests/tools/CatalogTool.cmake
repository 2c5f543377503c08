# torqly-catalog under bad input: every case is a clean error (exit 1 or 2, a message on stderr), never a
# crash, a hang or a success. Catalogue texts that the tool itself would refuse to pack are made with
# gzip and base64 directly.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run expect_rc)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc STREQUAL expect_rc)
        message(FATAL_ERROR "${ARGN}: exit ${rc}, wanted ${expect_rc}\n${out}\n${err}")
    endif()
    if(NOT expect_rc EQUAL 0 AND NOT err MATCHES "torqly-catalog: ")
        message(FATAL_ERROR "${ARGN}: exit ${rc} without a message on stderr\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

# Base64 of gzip of a file, optionally with raw bytes after the gzip data.
function(encode json_file out_file)
    execute_process(COMMAND sh -c "{ gzip -n -c \"$0\"; printf \"$2\"; } | base64 -w0 > \"$1\""
                            ${json_file} ${out_file} "${ARGN}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot encode ${json_file}")
    endif()
endfunction()

# A resource root: the built assets with the given floor and level JSON in place of the catalogues.
function(make_root dir floors_json levels_json)
    file(COPY ${ASSETS}/Config ${ASSETS}/Glass ${ASSETS}/Colors DESTINATION ${dir})
    encode(${floors_json} ${dir}/Config/Floors/Floors1_100.json)
    encode(${levels_json} ${dir}/Config/Levels/Levels1_1000.json)
endfunction()

# unpack: nesting 200 000 deep, a second gzip member that breaks the JSON, trailing garbage, no file.
string(REPEAT "[" 200000 deep)
file(WRITE ${OUT}/deep.json "${deep}")
encode(${OUT}/deep.json ${OUT}/deep.txt)
run(1 ${CATALOG} unpack ${OUT}/deep.txt)
file(WRITE ${OUT}/good.json "[{\"id\": 1, \"floors\": [1], \"holeCount\": 3}]")
encode(${OUT}/good.json ${OUT}/good.txt)
run(0 ${CATALOG} unpack ${OUT}/good.txt)
encode(${OUT}/good.json ${OUT}/garbage.txt "junk")
run(1 ${CATALOG} unpack ${OUT}/garbage.txt)
execute_process(COMMAND sh -c "{ gzip -n -c \"$0\"; gzip -n -c \"$0\"; } | base64 -w0 > \"$1\""
                        ${OUT}/good.json ${OUT}/twice.txt)
run(1 ${CATALOG} unpack ${OUT}/twice.txt)
run(1 ${CATALOG} unpack ${OUT})
run(1 ${CATALOG} unpack /dev/zero)
run(1 ${CATALOG} unpack ${OUT}/missing.txt)

# A NUL ends the parser's input: the garbage after one must not pass, packed or not. A small file
# inflating beyond the game's bound is refused before its JSON is read.
execute_process(COMMAND sh -c "printf '[{\"id\": 1, \"floors\": [1], \"holeCount\": 3}]\\000garbage' > \"$0\""
                        ${OUT}/nul.json)
encode(${OUT}/nul.json ${OUT}/nul.txt)
run(1 ${CATALOG} unpack ${OUT}/nul.txt)
run(1 ${CATALOG} pack ${OUT}/nul.json ${OUT}/nul-packed.txt)
if(NOT err MATCHES "NUL byte" OR EXISTS ${OUT}/nul-packed.txt)
    message(FATAL_ERROR "pack took the bytes after a NUL:\n${err}")
endif()
execute_process(COMMAND sh -c "{ printf '['; head -c 40000000 /dev/zero | tr '\\000' ' '; printf ']'; } | gzip -n -1 | base64 -w0 > \"$0\""
                        ${OUT}/bomb.txt)
run(1 ${CATALOG} unpack ${OUT}/bomb.txt)
if(NOT err MATCHES "at most 32 MiB")
    message(FATAL_ERROR "an inflated size beyond the bound was not named:\n${err}")
endif()

# pack: a level hole count the game cannot deal, a source that never ends, an output that is no file.
file(WRITE ${OUT}/huge.json "[{\"id\": 1, \"floors\": [1], \"holeCount\": 2147483646}]")
run(1 ${CATALOG} pack ${OUT}/huge.json ${OUT}/huge.txt)
if(NOT err MATCHES "holeCount 2147483646 is over 30000" OR EXISTS ${OUT}/huge.txt)
    message(FATAL_ERROR "pack accepted a level it cannot deal:\n${err}")
endif()
run(1 ${CATALOG} pack /dev/zero ${OUT}/zero.txt)
run(1 ${CATALOG} pack ${OUT}/good.json /dev/zero)
run(0 ${CATALOG} pack ${OUT}/good.json ${OUT}/packed.txt)

# check and deal on a set whose hole counts overflow 32 bits and whose level cannot be dealt.
execute_process(COMMAND ${CATALOG} unpack ${ASSETS}/Config/Floors/Floors1_100.json
                OUTPUT_VARIABLE floors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack the built floors")
endif()
string(REGEX REPLACE "\"holeCount\": [0-9]+" "\"holeCount\": 2147483647" floors "${floors}")
file(WRITE ${OUT}/overflow-floors.json "${floors}")
file(WRITE ${OUT}/overflow-levels.json "[{\"id\": 1, \"floors\": [1, 2, 3], \"holeCount\": 2147483646}]")
make_root(${OUT}/overflow ${OUT}/overflow-floors.json ${OUT}/overflow-levels.json)
execute_process(COMMAND ${CATALOG} check ${OUT}/overflow RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 60)
if(NOT rc STREQUAL "1" OR NOT out MATCHES "level 1: holeCount 2147483646 is over 30000")
    message(FATAL_ERROR "check of an overflowing set: exit ${rc}\n${out}\n${err}")
endif()
run(1 ${CATALOG} deal --seed 1 --level 1 --catalog ${OUT}/overflow)

# A full standard output is a failure.
execute_process(COMMAND sh -c "\"$0\" --help > /dev/full" ${CATALOG} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write to standard output")
    message(FATAL_ERROR "--help to a full disk: exit ${rc}\n${err}")
endif()
execute_process(COMMAND sh -c "\"$0\" deal --seed 0 --catalog \"$1\" > /dev/full" ${CATALOG} ${ASSETS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "deal to a full disk: exit ${rc}")
endif()
