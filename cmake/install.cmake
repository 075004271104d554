# Installing: the program, its help library, and what a desktop needs to
# list and start it (menu entry, icons, AppStream data, man page, autostart
# example), under the usual FHS and XDG paths.  `cmake --install` honours
# --prefix and DESTDIR; the Debian package is made from the same rules
# (tools/build-package).
include(GNUInstallDirs)

# Where the installed program finds its help library when it is not beside
# its executable.
set(VANDREL_DATADIR "${CMAKE_INSTALL_FULL_DATADIR}/vandrel" CACHE PATH "folder of the installed help library")
foreach(t vandrel_pm vandrel_app)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE VANDREL_DATADIR="${VANDREL_DATADIR}")
  endif()
endforeach()

if(TARGET vandrel)
  install(TARGETS vandrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Run from the build tree it finds the library beside itself; installed, in
# <prefix>/share/vandrel.
set(VANDREL_HELP_SOURCE ${CMAKE_SOURCE_DIR}/help/VNDRL_11.HLP)
configure_file(${VANDREL_HELP_SOURCE} ${CMAKE_BINARY_DIR}/VNDRL_11.HLP COPYONLY)
install(FILES ${VANDREL_HELP_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/vandrel)

set(VANDREL_DATA ${CMAKE_SOURCE_DIR}/data)
install(FILES ${VANDREL_DATA}/vandrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VANDREL_DATA}/org.vandrel.Vandrel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VANDREL_DATA}/vandrel-autostart.desktop DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Man pages are kept compressed, without a time stamp so builds repeat.
set(VANDREL_MAN_GZ ${CMAKE_BINARY_DIR}/man/vandrel.1.gz)
add_custom_command(
  OUTPUT ${VANDREL_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND sh -c "gzip -9n -c '${VANDREL_DATA}/vandrel.1' > '${VANDREL_MAN_GZ}'"
  DEPENDS ${VANDREL_DATA}/vandrel.1
  VERBATIM)
add_custom_target(vandrel_man ALL DEPENDS ${VANDREL_MAN_GZ})
install(FILES ${VANDREL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET vandrel_icons)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${VANDREL_ICONS_DIR}/${size}x${size}/vandrel.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${VANDREL_ICONS_DIR}/vandrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# ---------------------------------------------------------------- Debian package
# The package's own documents, in Debian's form.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(VANDREL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${VANDREL_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${VANDREL_CHANGELOG_GZ}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(vandrel_changelog ALL DEPENDS ${VANDREL_CHANGELOG_GZ})
install(FILES ${VANDREL_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop window with a planet and live system figures")
# The synopsis is the summary above; this is the body, one paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vandrel is one compact window that sits on the desktop all day at almost no
cost: a rotating planet from a catalogue of 52 beside the time and date or,
once a second, one live figure after another (resident, free, available and
allocatable memory, swap in use, free space of up to ten filesystems) as
coloured numbers, bars, history graphs or mountain profiles, with a daily
alarm.")
set(CPACK_PACKAGE_CONTACT "Vandrel developers <vandrel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies from what the program actually links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# It draws its text with these faces (any one will do).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35 | fonts-dejavu-core")
# The alarm tune's sound library, loaded when a note is played; without it
# the tune is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2t64 | libasound2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
