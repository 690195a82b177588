# The DOS build. Every core source is compiled a second time for real-mode
# DOS, with flags of its own (none of the host's: no sanitizers, no host
# optimisation or debug flags), and linked with the DOS backend
# (platform/dos) into a small-model MZ .EXE by GNU ld:
#   build/dos/MENUGEN.EXE, build/dos/TSRGATE.EXE
# ld fails on any symbol nobody defines. Besides, the core objects are
# checked for symbols that only a hosted library could supply, also in code
# the link leaves out (cmake/check_freestanding.sh).
#
# Only GCC's own <stdint.h>, <stddef.h> and <stdarg.h> are usable (the
# libstdc++ headers need 32-bit glibc headers under -m16), so the core
# sticks to those.
#
# The stack is kept 4-byte aligned (nothing needs more without SSE), which
# saves stack and code. Records of up to 8 bytes come back in EAX and EDX
# (-freg-struct-return): every DOS service and memory read gives back a
# Result, which through memory would cost the caller a pointer to pass and
# loads to make at each call. The routines of start.S give back no record.
# Each compile writes a depfile (-MD), so a header change rebuilds the
# objects that include it under every generator.

set(DOS_CXX_FLAGS
  -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
  -fno-pic -fno-asynchronous-unwind-tables -fno-stack-protector
  -fno-threadsafe-statics -fomit-frame-pointer -nostdlib -fexec-charset=CP932
  -mpreferred-stack-boundary=2 -mregparm=3 -freg-struct-return -ffunction-sections -fdata-sections -Wall -Wextra -Werror)

include(${CMAKE_SOURCE_DIR}/platform/dos/backend.cmake)

set(DOS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dos)

# A custom command is not rerun when only its command line changes, so the
# flags go into a file that every 16-bit compile depends on; it is rewritten
# only when they change.
string(REPLACE ";" " " dos_flags_text "${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/dos16/flags.txt CONTENT "${dos_flags_text}\n")
set(DOS_FLAGS_FILE ${CMAKE_BINARY_DIR}/dos16/flags.txt)

# dos_compile(VAR NAME SOURCES... [INCLUDES dirs...] [FLAGS flags...])
# Compiles each source for real mode into build/dos16/NAME/ and puts the
# object paths into VAR.
function(dos_compile var name)
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;FLAGS" ${ARGN})
  set(objects)
  set(include_flags)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND include_flags -I${dir})
  endforeach()
  foreach(src ${ARG_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(REPLACE "/" "_" flat ${rel})
    set(obj ${CMAKE_BINARY_DIR}/dos16/${name}/${flat}.o)
    set(extra)
    if(abs MATCHES "libc\\.cpp$")
      # GCC would otherwise turn the byte loops back into calls of the very
      # routines they implement.
      set(extra -fno-tree-loop-distribute-patterns)
    endif()
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos16/${name}
      COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} ${extra} ${ARG_FLAGS} ${include_flags}
              -MD -MF ${obj}.d -c ${abs} -o ${obj}
      DEPENDS ${abs} ${DOS_FLAGS_FILE}
      DEPFILE ${obj}.d
      COMMENT "16-bit compile of ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# dos_link(VAR FILE.EXE FOLDER STACK OBJECTS...): FOLDER/FILE.EXE with its
# ELF, link map and symbol list beside it (FILE.elf, .map, .sym); VAR gets
# the .EXE's path.
function(dos_link var output folder stack)
  get_filename_component(base ${output} NAME_WE)
  # The linker's options among the inputs are no files to wait for.
  set(inputs ${ARGN})
  list(FILTER inputs EXCLUDE REGEX "^-")
  set(exe ${folder}/${output})
  set(elf ${folder}/${base}.elf)
  add_custom_command(
    OUTPUT ${exe} ${elf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -T ${DOS_BACKEND_DIR}/mz.ld
            --defsym=stack_size=${stack} --gc-sections --no-undefined
            -Map=${folder}/${base}.map -o ${elf} ${ARGN}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${exe}
    COMMAND sh -c "nm -n \"$0\" > \"$1\"" ${elf} ${folder}/${base}.sym
    DEPENDS ${inputs} ${DOS_BACKEND_DIR}/mz.ld
    COMMENT "Linking ${folder}/${output} for DOS"
    VERBATIM)
  set(${var} ${exe} PARENT_SCOPE)
endfunction()

# The DOS backend, compiled once into build/dos16/libdos_backend.a, which
# every DOS program links whole (the link's --gc-sections drops what it does
# not use), and the two reports of memory use at exit, of which a program
# links one. The fuzzing build is clang's, which has no CP932 execution
# character set; the plain build makes the DOS programs.
if(NOT FUZZ)
  dos_compile(backend_objects backend SOURCES ${DOS_BACKEND_SOURCES} INCLUDES ${CMAKE_SOURCE_DIR})
  set(DOS_BACKEND_LIBRARY ${CMAKE_BINARY_DIR}/dos16/libdos_backend.a)
  add_custom_command(
    OUTPUT ${DOS_BACKEND_LIBRARY}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${DOS_BACKEND_LIBRARY}
    COMMAND ${CMAKE_AR} qcs ${DOS_BACKEND_LIBRARY} ${backend_objects}
    DEPENDS ${backend_objects}
    COMMENT "Archiving the DOS backend"
    VERBATIM)
  dos_compile(DOS_USAGE_NONE backend SOURCES ${DOS_BACKEND_DIR}/usage_none.cpp INCLUDES ${CMAKE_SOURCE_DIR})
  dos_compile(DOS_USAGE_FILE backend SOURCES ${DOS_BACKEND_DIR}/usage_file.cpp INCLUDES ${CMAKE_SOURCE_DIR})
  add_custom_target(dos_backend ALL DEPENDS ${DOS_BACKEND_LIBRARY} ${DOS_USAGE_NONE} ${DOS_USAGE_FILE})
endif()

# dos_program(NAME OUTPUT FILE.EXE STACK bytes SOURCES... INCLUDES dirs...
#             [FOLDER folder])
# The core SOURCES and the DOS backend, linked into build/dos/FILE.EXE, and
# a second time into build/dos/probe/FILE.EXE, which reports its memory use
# at exit (platform/dos/usage_file.cpp).
function(dos_program name)
  if(FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "OUTPUT;STACK;FOLDER" "SOURCES;INCLUDES" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${DOS_OUTPUT_DIR})
  endif()
  dos_compile(core ${name} SOURCES ${ARG_SOURCES} INCLUDES ${ARG_INCLUDES})
  set(runtime --whole-archive ${DOS_BACKEND_LIBRARY} --no-whole-archive)

  set(stamp ${CMAKE_BINARY_DIR}/dos16/${name}.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh ${core}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${core} ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh
    COMMENT "Checking that the ${name} core owes no hosted-library symbol"
    VERBATIM)

  dos_link(exe ${ARG_OUTPUT} ${ARG_FOLDER} ${ARG_STACK} ${runtime} ${DOS_USAGE_NONE} ${core})
  dos_link(probe_exe ${ARG_OUTPUT} ${ARG_FOLDER}/probe ${ARG_STACK} ${runtime} ${DOS_USAGE_FILE} ${core})
  add_custom_target(${name}_dos ALL DEPENDS ${exe} ${probe_exe} ${stamp})
  add_dependencies(${name}_dos dos_backend)
endfunction()

# dos_com(NAME SOURCE FOLDER): FOLDER/NAME.COM from the GNU as source SOURCE
# (in the calling folder), a .COM tool of the tests or the benchmark; it
# includes its headers by their path from the project root, as the loaders
# include tests/dos/exec.inc. Target dos_tool_NAME.
function(dos_com name source folder)
  set(obj ${CMAKE_BINARY_DIR}/dos16/tools/${name}.o)
  set(com ${folder}/${name}.COM)
  add_custom_command(
    OUTPUT ${com}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos16/tools ${folder}
    COMMAND ${CMAKE_CXX_COMPILER} -m16 -I${CMAKE_SOURCE_DIR} -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} -o ${obj}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -Ttext=0x100 --oformat=binary -e _start -o ${com} ${obj}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/tests/dos/exec.inc ${CMAKE_SOURCE_DIR}/bench/report.inc
    COMMENT "Assembling ${name}.COM"
    VERBATIM)
  add_custom_target(dos_tool_${name} ALL DEPENDS ${com})
endfunction()
