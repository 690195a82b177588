# Installation (cmake --install) and the Debian package (cpack -G DEB):
# both programs, the conversion helper, the keyword file maker and the menu
# viewer, the manual pages, the user
# documentation with the example drive, the licence and the changelog.
include(GNUInstallDirs)

install(TARGETS menugen tsrgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(manual_pages menugen tsrgate menugen-sjis)
# The host tools, which a fuzzing build leaves out.
if(TARGET menugen-init)
  install(TARGETS menugen-init RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND manual_pages menugen-init)
endif()
if(TARGET menugen-view)
  install(TARGETS menugen-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND manual_pages menugen-view)
endif()
install(PROGRAMS ${CMAKE_BINARY_DIR}/menugen-sjis DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages go in compressed, with the documentation folder of this
# install's prefix (cmake/InstallManPages.cmake, at install time).
install(CODE "
  set(navtools_man_pages [=[${manual_pages}]=])
  set(navtools_man_source [=[${CMAKE_SOURCE_DIR}/docs/man]=])
  set(navtools_man_stage [=[${CMAKE_BINARY_DIR}/man]=])
  set(navtools_mandir [=[${CMAKE_INSTALL_MANDIR}]=])
  set(navtools_docdir [=[${CMAKE_INSTALL_DOCDIR}]=])
  set(navtools_version [=[${PROJECT_VERSION}]=])")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallManPages.cmake)

# The changelog goes in compressed too, as Debian keeps it; -n keeps the
# compressed bytes free of the build's time.
set(compressed)
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/cmake/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/changelog
  VERBATIM)
list(APPEND compressed ${changelog_gz})
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "man" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/drive/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/drive)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME navtools)
set(CPACK_PACKAGE_VENDOR "The MENUGEN and TSRGATE authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(NAVTOOLS_MAINTAINER "The MENUGEN and TSRGATE authors <navtools@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NAVTOOLS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"MENUGEN turns the forum logs and pad files that a terminal program saves
on each visit to a bulletin-board forum into menu files for the menu
program NAV. TSRGATE tells whether a program is resident in DOS memory and
runs a command only when it is not.

On Linux both programs run on a layer that imitates the DOS services, so
that they read and write the same Shift-JIS files as on DOS; menugen-sjis
converts them from and to UTF-8, menugen-init writes a keyword file from a
folder of forum logs, and menugen-view shows the menus on a terminal.")

# A package holds what the release build of the README makes. cpack from a
# build whose programs are linked statically (the default, HOST_STATIC=ON,
# which Debian's policy and lintian refuse in a package), carry the
# sanitizers or lack the host tools stops before it packs anything, and says
# how to make the package instead.
set(package_refusal "")
if(SANITIZE)
  set(package_refusal "this build carries the sanitizers (SANITIZE=ON)")
elseif(FUZZ)
  set(package_refusal "this is the fuzzing build (FUZZ=ON), which makes no host tools")
elseif(HOST_STATIC)
  set(package_refusal "this build links the programs statically (HOST_STATIC=ON, the default), which a Debian package may not")
endif()
set(package_check ${CMAKE_BINARY_DIR}/CPackPackageCheck.cmake)
if(package_refusal)
  file(WRITE ${package_check} "message(FATAL_ERROR [=[
cpack: ${package_refusal}. Make the package from a release build:
  cmake -S ${CMAKE_SOURCE_DIR} -B ${CMAKE_SOURCE_DIR}/build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DHOST_STATIC=OFF
  cmake --build ${CMAKE_SOURCE_DIR}/build-release
  cd ${CMAKE_SOURCE_DIR}/build-release && cpack -G DEB
]=])
")
else()
  file(WRITE ${package_check} "")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${package_check})
include(CPack)
