# The DOS backend of dos.h, hints.h, text_search.h and real_memory.h: the
# sources of the one library every DOS program links (see
# cmake/Freestanding.cmake), with DOS's name rules (platform/names) among
# them. start.S holds the entry point and mz.ld lays out the .EXE.
set(DOS_BACKEND_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DOS_BACKEND_SOURCES
  start.S
  entry.cpp
  heap.cpp
  files.cpp
  find.cpp
  environment.cpp
  environment_block.cpp
  hints.cpp
  memory.cpp
  process.cpp
  replacing.cpp
  text_search.cpp
  libc.cpp)
list(TRANSFORM DOS_BACKEND_SOURCES PREPEND ${DOS_BACKEND_DIR}/)
list(APPEND DOS_BACKEND_SOURCES ${DOS_BACKEND_DIR}/../names/dos_names.cpp)
