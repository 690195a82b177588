# What a DOS user downloads, made by `cmake --build build --target dist`:
# build/dist/NAVTL100.ZIP and build/dist/NAVTL100.IMG (a 1.44 MB floppy
# image) with the programs, the sample keyword file and the example's logs,
# named after the project's version, and build/dist/MENUGEN.ZIP, the same
# files and the project's sources as a FreeDOS package. It needs zip and
# mtools, which nothing else in a plain build does, so it is not part of the
# default build; make-dist.sh installs or names them.
#
# The package holds every source file, which make-dist.sh alone lists, so
# the target runs the script each time it is built (about a second): the
# script replaces only the files whose bytes change.
set(DIST_NAME "NAVTL${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH}")
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DIST_PACKAGE ${DIST_DIR}/MENUGEN.ZIP)

add_custom_target(dist
  COMMAND bash ${CMAKE_SOURCE_DIR}/dist/make-dist.sh ${DIST_DIR} ${DIST_NAME}
          ${DOS_OUTPUT_DIR}/MENUGEN.EXE ${DOS_OUTPUT_DIR}/TSRGATE.EXE
  BYPRODUCTS ${DIST_DIR}/${DIST_NAME}.ZIP ${DIST_DIR}/${DIST_NAME}.IMG ${DIST_PACKAGE}
  COMMENT "Making the DOS distribution ${DIST_NAME}.ZIP, ${DIST_NAME}.IMG and the FreeDOS package MENUGEN.ZIP"
  VERBATIM)
add_dependencies(dist menugen_dos tsrgate_dos)
