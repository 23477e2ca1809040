# The Debian package of the installed tree: cpack --config build/CPackConfig.cmake -G DEB
set(CPACK_PACKAGE_NAME tavrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TAVRIX")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC-9801 game-music jukebox with its playlist tool and music driver")
set(CPACK_PACKAGE_DESCRIPTION
    "TAVRIX plays a playlist of game music song after song through a resident music driver, with a
control panel worked by mouse and keys, in a terminal or a window; QUENDA fills a playlist from
a wildcard. Both are PC-9801 MS-DOS programs running on an emulated PC-9801. The music driver
plays tracker modules, PC-9801 FM music (S98, VGM), console music and AdLib music;
music-render records any of them to a WAV file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "TAVRIX maintainers <tavrix@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TAVRIX maintainers <tavrix@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links, found by dpkg-shlibdeps; the window front's font is data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS unifont)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
