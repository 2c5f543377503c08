# The Debian package as a player gets it: built with CPack from this build, unpacked into a fresh
# prefix, checked for its layout, desktop entry, AppStream file and library dependencies, and the
# game run from there with no resource root given, so it must find its own.
#   cmake -DBUILD=<build dir> -DAPP_ID=<id> -DOUT=<dir> [-DDESKTOP_VALIDATE=...] [-DAPPSTREAMCLI=...] -P Package.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

run("cpack" ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${OUT}/pkg)
file(GLOB debs ${OUT}/pkg/torqly_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "wanted one torqly_*.deb in ${OUT}/pkg, found: ${debs}")
endif()

# Depends names the shared libraries the binary links, found by dpkg-shlibdeps.
run("dpkg-deb --field" dpkg-deb --field ${debs} Package Section Depends)
foreach(want "Package: torqly" "Section: games" "libsdl2-2.0-0" "libbox2d" "libcurl" "libsqlite3" "fonts-dejavu-core")
    string(FIND "${out}" "${want}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package control lacks \"${want}\":\n${out}")
    endif()
endforeach()

set(root ${OUT}/root)
run("dpkg-deb -x" dpkg-deb -x ${debs} ${root})
foreach(file usr/games/torqly usr/share/torqly/Dialog/DialogRoot.json usr/share/torqly/Config/cfg_verion
             usr/share/torqly/SpriteAtlas/TQGameDialog.png usr/share/torqly/Config/Floors/Floors1_100.json
             usr/share/applications/${APP_ID}.desktop usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
             usr/share/metainfo/${APP_ID}.metainfo.xml)
    if(NOT EXISTS ${root}/${file})
        file(GLOB_RECURSE listing RELATIVE ${root} ${root}/*)
        list(LENGTH listing n)
        message(FATAL_ERROR "the package lacks ${file} (it holds ${n} files)")
    endif()
endforeach()
if(DESKTOP_VALIDATE)
    run("desktop-file-validate" ${DESKTOP_VALIDATE} ${root}/usr/share/applications/${APP_ID}.desktop)
endif()
if(APPSTREAMCLI)
    run("appstreamcli validate" ${APPSTREAMCLI} validate --no-net ${root}/usr/share/metainfo/${APP_ID}.metainfo.xml)
endif()

# Run from the unpacked prefix: no TORQLY_ASSETS, and no build tree beside the binary.
set(ENV{TORQLY_ASSETS} "")
set(data ${OUT}/data)
execute_process(COMMAND ${root}/usr/games/torqly --headless --frames 5 --data-dir ${data}
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed game failed (${rc}):\n${out}${err}")
endif()
string(REGEX MATCH "\\[error\\][^\n]*" errorLine "${out}${err}")
if(errorLine)
    message(FATAL_ERROR "the installed game logged an error: ${errorLine}\n${out}${err}")
endif()
file(GLOB records ${data}/*)
if(NOT records)
    message(FATAL_ERROR "the installed game kept no records in ${data}")
endif()
