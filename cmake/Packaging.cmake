# The install layout and the Debian package built from it (scripts/package). Paths are relative to
# the prefix, so the unpacked tree runs from anywhere: the game in games/, its resources in
# share/torqly, which the engine finds from the executable's own location (engine/Resources.h).
# Player records stay in the user's XDG data folder, as for a build tree.
set(TORQLY_APP_ID org.torqly.Torqly)
set(TORQLY_RELEASE_DATE 2027-01-02)  # of PROJECT_VERSION, for the AppStream release entry
set(TORQLY_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# `install` builds nothing itself: scripts/package builds the game and its resources first, so a
# package never waits for tests or benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS torqly RUNTIME DESTINATION games)
install(DIRECTORY ${TORQLY_ASSETS_OUT}/ DESTINATION share/torqly PATTERN .gitkeep EXCLUDE)
install(FILES ${TORQLY_PACKAGING_DIR}/${TORQLY_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${TORQLY_PACKAGING_DIR}/torqly.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${TORQLY_APP_ID}.svg)
configure_file(${TORQLY_PACKAGING_DIR}/${TORQLY_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TORQLY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TORQLY_APP_ID}.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torqly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Torqly developers")
set(CPACK_PACKAGE_CONTACT "The Torqly developers <maintainers@users.noreply.c-seed-606ccefe.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of coloured screws and falling glass panes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tap coloured screws that pin stacked floors of glass panes: a free screw flies into a tool\n"
    "box of its colour or a short cache row, full boxes score, and panes without screws fall.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies come from the libraries the binary links (dpkg-shlibdeps, from dpkg-dev);
# what it opens by name is listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2_image, SDL2_ttf and SDL2_mixer are opened on first use (dlopen), so they are listed too.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0")
# The privacy and contact buttons hand their links to xdg-open; libnotify is opened when a
# notification is first shown.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libnotify4")
# The daily reminder needs a notification daemon on the session bus.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "notification-daemon")
include(CPack)
