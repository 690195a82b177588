# The DOS backend of dos.h and real_memory.h: the sources every DOS program links
# (see cmake/Freestanding.cmake). start.S holds the entry point and mz.ld
# lays out the .EXE.
set(DOS_BACKEND_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DOS_BACKEND_SOURCES
  start.S
  entry.cpp
  heap.cpp
  files.cpp
  find.cpp
  environment.cpp
  environment_block.cpp
  notes.cpp
  memory.cpp
  process.cpp
  libc.cpp)
list(TRANSFORM DOS_BACKEND_SOURCES PREPEND ${DOS_BACKEND_DIR}/)
