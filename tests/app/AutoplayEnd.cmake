# A bot run ends as a player's game does and reports what it could not write:
# - the last game's best score is stored and its "game_over" sent before the process quits;
# - a game log that cannot be written is refused before any play (exit 2, naming the path);
# - a summary nobody can read (a closed pipe, a full device) ends with status 1, not a signal.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(bot ${TORQLY} --headless --autoplay 1 --tap-interval 0.05)

foreach(log ${OUT}/missing/log.jsonl ${OUT} /dev/full)
    execute_process(COMMAND ${bot} --game-log ${log} --data-dir ${OUT}/refused
                    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT rc EQUAL 2 OR NOT err MATCHES "game log '${log}'" OR EXISTS ${OUT}/refused)
        message(FATAL_ERROR "--game-log ${log}: exit ${rc}, played: ${OUT}/refused, stderr:\n${err}")
    endif()
endforeach()

# The summary goes to a reader that has already gone.
execute_process(COMMAND ${bot} --seed 3 --game-log ${OUT}/game.jsonl --data-dir ${OUT}/data
                COMMAND ${CMAKE_COMMAND} -E true
                RESULTS_VARIABLE rcs ERROR_QUIET)
list(GET rcs 0 rc)
if(NOT rc STREQUAL "1")
    message(FATAL_ERROR "a closed pipe for the summary: expected exit 1, got '${rc}'")
endif()
file(READ ${OUT}/game.jsonl line)
string(REGEX MATCH "\"score\":([0-9]+)" _ "${line}")
set(score ${CMAKE_MATCH_1})
execute_process(COMMAND ${TORQLY_DATA} dump --data-dir ${OUT}/data OUTPUT_VARIABLE records RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT records MATCHES "\"historyMaxScore\": ${score},")
    message(FATAL_ERROR "the last game's score ${score} is not the stored best:\n${records}")
endif()
file(STRINGS ${OUT}/data/services/analytics/events.jsonl overs REGEX "\"game_over\"")
list(LENGTH overs n)
if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one \"game_over\" event for one game, found ${n}")
endif()

execute_process(COMMAND ${bot} --data-dir ${OUT}/data OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write the summary")
    message(FATAL_ERROR "a summary to a full device: exit ${rc}, stderr:\n${err}")
endif()
