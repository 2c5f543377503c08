# Two bot runs with the same arguments on fresh data folders write the same game log, exit 0 and
# report no error line; their first game is the tutorial game (seed 0). A run at a pace faster than
# any player's also ends cleanly, and the next run on its data folder starts without the tutorial,
# on the seed --seed gives.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(run a b)
    execute_process(COMMAND ${TORQLY} --headless --autoplay 1 --seed 3 --game-log ${OUT}/${run}.jsonl
                            --data-dir ${OUT}/data-${run}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE summary)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "run ${run}: torqly exited with ${rc}")
    endif()
    if(NOT summary MATCHES "\"games\":1," OR NOT summary MATCHES "\"errors\":0}")
        message(FATAL_ERROR "run ${run}: unexpected summary ${summary}")
    endif()
endforeach()
file(READ ${OUT}/a.jsonl a)
file(READ ${OUT}/b.jsonl b)
if(NOT a STREQUAL b)
    message(FATAL_ERROR "the game logs differ:\n${a}\n---\n${b}")
endif()
if(NOT a MATCHES "^{\"game\":0,\"seed\":0,\"mode\":\"endless\",\"guide\":false,")
    message(FATAL_ERROR "expected the tutorial game first:\n${a}")
endif()
string(REGEX MATCHALL "\"result\":\"over\"" results "${a}")
list(LENGTH results n)
if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one finished game in ${a}")
endif()
foreach(run fast next)
    execute_process(COMMAND ${TORQLY} --headless --autoplay 1 --tap-interval 0.05 --seed 9 --data-dir ${OUT}/data-fast
                            --game-log ${OUT}/${run}.jsonl
                    RESULT_VARIABLE rc OUTPUT_VARIABLE summary)
    if(NOT rc EQUAL 0 OR NOT summary MATCHES "\"errors\":0}")
        message(FATAL_ERROR "${run} run: exit ${rc}, summary ${summary}")
    endif()
endforeach()
file(READ ${OUT}/fast.jsonl fast)
file(READ ${OUT}/next.jsonl next)
if(NOT fast MATCHES "\"seed\":0,\"mode\":\"endless\",\"guide\":false,"
   OR NOT next MATCHES "\"seed\":9,\"mode\":\"endless\",\"guide\":true,")
    message(FATAL_ERROR "the tutorial ran again in the next process on the same data folder:\n${fast}\n${next}")
endif()
