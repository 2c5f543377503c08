# A headless run makes the five records; torqly-data dumps them, and raw bytes imported back
# leave the records unchanged. Broken input is refused.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(D ${OUT}/data)

function(run expect_rc)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL expect_rc)
        message(FATAL_ERROR "${ARGN}: exit ${rc}, wanted ${expect_rc}\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

run(0 ${TORQLY} --headless --frames 60 --data-dir ${D})
run(0 ${DATA} dump --data-dir ${D})
set(first "${out}")
string(REGEX MATCH "\"udid\": \"[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+\"" udid "${first}")
string(LENGTH "${udid}" udidLength)
if(NOT udidLength EQUAL 46)  # "udid": "<36 characters>"
    message(FATAL_ERROR "no 36-character udid in\n${first}")
endif()
if(NOT first MATCHES "\"user_id\": [1-9][0-9]*")
    message(FATAL_ERROR "no positive user_id in\n${first}")
endif()
if(NOT first MATCHES "\"LevelInfo\": {\n    \"maxLevel\": 0,\n    \"curLevel\": 0\n  }")
    message(FATAL_ERROR "no fresh LevelInfo in\n${first}")
endif()
run(0 ${DATA} check --data-dir ${D})

foreach(name CountInfo DeviceInfo ResUpInfo SettingInfo LevelInfo)
    execute_process(COMMAND ${DATA} raw ${name} --data-dir ${D} OUTPUT_FILE ${OUT}/${name}.bin RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "raw ${name}: exit ${rc}")
    endif()
    run(0 ${DATA} import ${name} ${OUT}/${name}.bin --data-dir ${D})
endforeach()
run(0 ${DATA} dump --data-dir ${D})
if(NOT out STREQUAL first)
    message(FATAL_ERROR "records changed by raw and import:\n${first}\n---\n${out}")
endif()

# Bytes of one record class are not accepted as another, and junk is refused.
run(1 ${DATA} import CountInfo ${OUT}/DeviceInfo.bin --data-dir ${D})
file(WRITE ${OUT}/junk.bin "not an object graph")
run(1 ${DATA} import SettingInfo ${OUT}/junk.bin --data-dir ${D})
run(0 ${DATA} check --data-dir ${D})
run(2 ${DATA} raw Nope --data-dir ${D})

# A stored text that is not UTF-8 is dumped with U+FFFD, not an abort.
execute_process(COMMAND sh -c "LC_ALL=C sed 's/[0-9a-f][0-9a-f]\\([0-9a-f]\\{6\\}-[0-9a-f]\\{4\\}-\\)/\\xff\\xfe\\1/' \"$0\" > \"$1\""
                        ${OUT}/DeviceInfo.bin ${OUT}/latin.bin RESULT_VARIABLE rc)
run(0 ${DATA} import DeviceInfo ${OUT}/latin.bin --data-dir ${D})
run(0 ${DATA} dump --data-dir ${D})
if(NOT out MATCHES "\"udid\": \"[^0-9a-f\"]+[0-9a-f]+-")
    message(FATAL_ERROR "no replaced udid in\n${out}")
endif()
run(0 ${DATA} import DeviceInfo ${OUT}/DeviceInfo.bin --data-dir ${D})

# Files that are not small regular files are refused, without reading for ever.
run(1 ${DATA} import CountInfo ${OUT} --data-dir ${D})
run(1 ${DATA} import CountInfo /dev/zero --data-dir ${D})
run(1 ${DATA} import CountInfo ${OUT}/missing.bin --data-dir ${D})

# A mistyped folder is reported, never created.
run(3 ${DATA} check --data-dir ${OUT}/typo)
if(EXISTS ${OUT}/typo)
    message(FATAL_ERROR "check created the data folder it was given")
endif()

# A record the game could not read is kept aside, one copy per failure, and both commands list them.
foreach(attempt 1 2)
    run(0 ${STORE_PUT} ${D} PDI_SettingInfo "damage ${attempt}")
    run(0 ${TORQLY} --headless --frames 5 --data-dir ${D})
endforeach()
run(0 ${DATA} dump --data-dir ${D})
if(NOT out MATCHES "\"aside\": {\n    \"PDI_SettingInfo.bad.[0-9T]+Z\": \"damage 1\",\n    \"PDI_SettingInfo.bad.[0-9T]+Z(-2)?\": \"damage 2\"")
    message(FATAL_ERROR "dump does not show both kept-aside texts:\n${out}")
endif()
run(0 ${DATA} check --data-dir ${D})
string(REGEX MATCHALL "kept aside: PDI_SettingInfo.bad.[^ ]+ \\(8 bytes\\)" listed "${out}")
list(LENGTH listed listedCount)
if(NOT listedCount EQUAL 2)
    message(FATAL_ERROR "check lists ${listedCount} kept-aside texts, wanted 2:\n${out}")
endif()

# A corrupt store is reported and left as it is.
file(COPY ${D}/ DESTINATION ${OUT}/corrupt)
string(REPEAT "Z" 5000 junk)
file(WRITE ${OUT}/corrupt/store.sqlite "${junk}")
file(REMOVE ${OUT}/corrupt/store.sqlite-wal ${OUT}/corrupt/store.sqlite-shm)
execute_process(COMMAND ${DATA} dump --data-dir ${OUT}/corrupt RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "Corrupt store")
    message(FATAL_ERROR "dump of a corrupt store: exit ${rc}\n${out}\n${err}")
endif()
file(GLOB moved ${OUT}/corrupt/store.sqlite.corrupt-*)
file(READ ${OUT}/corrupt/store.sqlite after)
if(moved OR NOT after STREQUAL junk)
    message(FATAL_ERROR "dump changed the corrupt store it inspected")
endif()

# A full standard output is a failure.
foreach(command "dump --data-dir ${D}" "check --data-dir ${D}" "--help")
    execute_process(COMMAND sh -c "\"$0\" ${command} > /dev/full" ${DATA} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write to standard output")
        message(FATAL_ERROR "${command} to a full disk: exit ${rc}\n${err}")
    endif()
endforeach()
