# Logged games play again from their lines alone, each in a fresh process: at the logged size and at
# another phone size the replayed lines equal the logged ones in everything the game decides. Lines
# that cannot be replayed exactly are refused with status 2 before anything plays; a size of the
# other layout is named.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# A new player's run of three games (the tutorial, then two games that meet what the earlier ones
# left: pooled pieces, the physics world, the clocks, the ad SDK), a returning player's game
# started from the start button, and the second level of a journey (its progress comes from the
# line: level 1 counts as won).
set(played "")
foreach(run new returning journey)
    set(extra "")
    set(games 1)
    if(run STREQUAL "new")
        set(games 3)
    elseif(run STREQUAL "returning")
        set(extra --tutorial-done)
    elseif(run STREQUAL "journey")
        set(extra --tutorial-done --journey)
        set(games 2)
    endif()
    execute_process(COMMAND ${TORQLY} --headless --autoplay ${games} --seed 77 --tap-interval 0.05 ${extra}
                            --data-dir ${OUT}/data-${run} --game-log ${OUT}/${run}.jsonl
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the ${run} player's bot run exited with ${rc}")
    endif()
    file(STRINGS ${OUT}/${run}.jsonl lines)
    if(run STREQUAL "new")
        list(APPEND played ${lines})
    else()
        list(GET lines -1 line)
        list(APPEND played "${line}")
    endif()
endforeach()
list(LENGTH played count)
if(NOT count EQUAL 5)
    message(FATAL_ERROR "the bot runs logged ${count} games, not 5")
endif()
list(JOIN played "\n" text)
file(WRITE ${OUT}/played.jsonl "${text}\n")

foreach(size 720x1280 1080x2400)
    execute_process(COMMAND ${TORQLY} --headless --replay ${OUT}/played.jsonl --size ${size}
                            --game-log ${OUT}/replayed-${size}.jsonl
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "replay at ${size}: exit ${rc}\n${err}")
    endif()
    file(STRINGS ${OUT}/replayed-${size}.jsonl replayed)
    foreach(k 0 1 2 3 4)
        list(GET played ${k} a)
        list(GET replayed ${k} b)
        foreach(member seed mode score taps floors boxes relives result input)
            if(k EQUAL 4 AND member STREQUAL "mode")
                string(JSON level GET "${b}" level)
                if(NOT level EQUAL 2)
                    message(FATAL_ERROR "the journey game replayed at ${size} played level ${level}, not 2")
                endif()
            endif()
            string(JSON va GET "${a}" ${member})
            string(JSON vb GET "${b}" ${member})
            if(NOT va STREQUAL vb)
                string(SUBSTRING "${va}" 0 200 va)
                string(SUBSTRING "${vb}" 0 200 vb)
                message(FATAL_ERROR "game ${k} replayed at ${size}: \"${member}\" is ${vb}, logged ${va}")
            endif()
        endforeach()
    endforeach()
endforeach()

# Refused lines: each case is one line of game 0 with one member changed, and what stderr says.
list(GET played 0 line)
string(JSON old SET "${line}" version 1)
string(JSON app SET "${line}" app 3)
string(JSON catalog SET "${line}" catalog "\"0000000000000000\"")
set(cases old "log version 1" app "app version 3" catalog "cannot be replayed: the game was played on catalogues"
    torn "not a JSON line")
set(torn "{\"game\":0,\"seed\":")
foreach(name old app catalog)  # string(JSON) writes its result over several lines
    string(REGEX REPLACE "\n[ \t]*" "" ${name} "${${name}}")
endforeach()
while(cases)
    list(POP_FRONT cases name says)
    # A good first game does not play when a later line is refused.
    if(name STREQUAL "catalog")
        file(WRITE ${OUT}/${name}.jsonl "${${name}}\n")
    else()
        list(GET played 1 good)
        file(WRITE ${OUT}/${name}.jsonl "${good}\n${${name}}\n")
    endif()
    execute_process(COMMAND ${TORQLY} --headless --replay ${OUT}/${name}.jsonl --game-log ${OUT}/${name}-out.jsonl
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 2 OR NOT err MATCHES "${says}")
        message(FATAL_ERROR "the ${name} line: exit ${rc}, expected 2 and \"${says}\" in:\n${err}")
    endif()
    if(NOT name STREQUAL "catalog" AND EXISTS ${OUT}/${name}-out.jsonl)
        message(FATAL_ERROR "the ${name} log was half played")
    endif()
endwhile()

execute_process(COMMAND ${TORQLY} --headless --replay ${OUT}/played.jsonl --game 1 --size 1536x2048 --frames 2
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT err MATCHES "game 1 was played at 720x1280 \\(phone layout\\); 1536x2048 takes the pad layout")
    message(FATAL_ERROR "a replay at a pad size does not say so:\n${err}")
endif()
