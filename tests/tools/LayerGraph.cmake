# The layer check on small trees: a clean tree passes; each fault alone fails it, named by file.
file(REMOVE_RECURSE ${OUT})

# check(name expect "message" file=text...): writes the files into a fresh tree and runs the check.
function(check name expect message)
    set(root ${OUT}/${name})
    file(WRITE ${root}/src/core/Log.h "#pragma once\n")
    file(WRITE ${root}/src/engine/Node.h "#pragma once\n#include \"core/Log.h\"\n")
    file(WRITE ${root}/owners.cmake "list(APPEND TORQLY_OWNER_DIRS tests/engine tools/cat)\n"
                                    "set(TORQLY_OWNER_ALLOW_tests/engine engine core)\n"
                                    "set(TORQLY_OWNER_ALLOW_tools/cat rules core platform)\n")
    foreach(entry IN LISTS ARGN)
        string(FIND "${entry}" "=" eq)
        string(SUBSTRING "${entry}" 0 ${eq} path)
        math(EXPR eq "${eq} + 1")
        string(SUBSTRING "${entry}" ${eq} -1 text)
        file(WRITE ${root}/${path} "${text}\n")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DMANIFEST=${root}/owners.cmake -P ${SCRIPT}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expect STREQUAL "pass" AND NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}: the check failed a clean tree\n${out}${err}")
    endif()
    if(expect STREQUAL "fail")
        if(rc EQUAL 0)
            message(FATAL_ERROR "${name}: the check passed a tree with a fault")
        endif()
        string(REPLACE "\n" " " flat "${err}")
        string(REGEX REPLACE "[ ]+" " " flat "${flat}")
        if(NOT flat MATCHES "${message}")
            message(FATAL_ERROR "${name}: wanted \"${message}\" in\n${err}")
        endif()
    endif()
endfunction()

check(clean pass ""
      "src/engine/physics/World.cpp=#include \"engine/Node.h\"\n#include <vector>\n#include \"Local.h\""
      "src/rules/TQ.cpp=#include \"platform/Codec.h\"\n  #  include <framework/loop/Timer.h>"
      "tests/engine/NodeTest.cpp=#include \"support/EngineFixture.h\"\n#include \"engine/Node.h\""
      "tools/cat/main.cpp=#include \"rules/TQ.h\"\n// #include \"shell/Not.h\" in a comment line"
      # Resolved to the files they name: a climb that stays in its layer, and a test fixture whose
      # folder is named like a layer.
      "src/engine/physics/Body.cpp=#include \"../Node.h\""
      "tests/board/BoardFixture.h=#pragma once"
      "tests/engine/WorldTest.cpp=#include \"board/BoardFixture.h\"")
check(upward fail "src/engine/Node.cpp: #include \"rules/TQCtrl.h\" \\(layer engine may include only engine core\\)"
      "src/engine/Node.cpp=#include \"engine/Node.h\"\n#include \"rules/TQCtrl.h\"")
check(relative_climb fail "src/engine/Node.cpp: #include \"../board/TQBoard.h\" names src/board/TQBoard.h \\(layer engine may include only engine core\\)"
      "src/board/TQBoard.h=#pragma once"
      "src/engine/Node.cpp=#include \"../board/TQBoard.h\"")
check(relative_climb_from_a_test fail "tests/engine/NodeTest.cpp: #include \"../../src/framework/loop/Timer.h\" names src/framework/loop/Timer.h \\(tests/engine links only engine core\\)"
      "src/framework/loop/Timer.h=#pragma once"
      "tests/engine/NodeTest.cpp=#include \"../../src/framework/loop/Timer.h\"")
check(layer_outside_src fail "src/engine/Node.cpp: #include \"../../tests/support/Fixture.h\" names tests/support/Fixture.h \\(a layer may include only files of src/\\)"
      "tests/support/Fixture.h=#pragma once"
      "src/engine/Node.cpp=#include \"../../tests/support/Fixture.h\"")
check(climb_out_of_the_tree fail "src/engine/Node.cpp: #include <../../../src/board/TQBoard.h> climbs to no file of src/"
      "src/engine/Node.cpp=#include <../../../src/board/TQBoard.h>")
check(angle_brackets fail "src/core/Math.h: #include <engine/Node.h>"
      "src/core/Math.h=#include <engine/Node.h>")
check(rules_below_the_board fail "src/rules/TQCtrl.cpp: #include \"board/GameArea.h\""
      "src/rules/TQCtrl.cpp=#include \"board/GameArea.h\"")
check(test_beyond_its_link_line fail "tests/engine/NodeTest.cpp: #include \"framework/loop/Timer.h\" \\(tests/engine links only engine core\\)"
      "tests/engine/NodeTest.cpp=#include \"framework/loop/Timer.h\"")
check(tool_beyond_its_link_line fail "tools/cat/main.cpp: #include \"engine/Node.h\""
      "tools/cat/main.cpp=#include \"engine/Node.h\"")
check(unknown_folder fail "src/gui/Panel.cpp: src/gui is not a layer"
      "src/gui/Panel.cpp=#include \"engine/Node.h\"")
check(no_target fail "tests/orphan/OldTest.cpp: includes layer headers but no target is built from its folder"
      "tests/orphan/OldTest.cpp=#include \"engine/Node.h\"")
check(every_fault_listed fail "2 include\\(s\\) break the layer graph"
      "src/engine/A.cpp=#include \"shell/A.h\"" "src/framework/B.cpp=#include \"data/B.h\"")
