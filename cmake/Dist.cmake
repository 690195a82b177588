# What a DOS user downloads, made by `cmake --build build --target dist`:
# build/dist/NAVTL100.ZIP and build/dist/NAVTL100.IMG (a 1.44 MB floppy
# image) with the programs, the sample keyword file and the example's logs,
# named after the project's version. It needs zip and mtools, which
# nothing else in a plain build does, so it is not part of the default
# build; make-dist.sh installs or names them.
set(DIST_NAME "NAVTL${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH}")
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)

file(GLOB_RECURSE dist_logs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/drive/LOG/*)
set(dist_outputs ${DIST_DIR}/${DIST_NAME}.ZIP ${DIST_DIR}/${DIST_NAME}.IMG)
add_custom_command(
  OUTPUT ${dist_outputs}
  COMMAND bash ${CMAKE_SOURCE_DIR}/dist/make-dist.sh ${DIST_DIR} ${DIST_NAME}
          ${DOS_OUTPUT_DIR}/MENUGEN.EXE ${DOS_OUTPUT_DIR}/TSRGATE.EXE
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/make-dist.sh
          ${CMAKE_SOURCE_DIR}/dist/README.TXT.txt
          ${CMAKE_SOURCE_DIR}/dist/FILE_ID.DIZ.txt
          ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/cmake/changelog
          ${CMAKE_SOURCE_DIR}/examples/drive/TOOLS/MENUGEN.DAT
          ${dist_logs}
          ${CMAKE_SOURCE_DIR}/tools/menugen-sjis.in
          ${DOS_OUTPUT_DIR}/MENUGEN.EXE ${DOS_OUTPUT_DIR}/TSRGATE.EXE
  COMMENT "Making the DOS distribution ${DIST_NAME}.ZIP and ${DIST_NAME}.IMG"
  VERBATIM)
add_custom_target(dist DEPENDS ${dist_outputs})
add_dependencies(dist menugen_dos tsrgate_dos)
