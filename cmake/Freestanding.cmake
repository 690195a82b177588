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
# Each compile writes a depfile (-MD), so a header change rebuilds the
# objects that include it under every generator.

set(DOS_CXX_FLAGS
  -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
  -fno-pic -fno-asynchronous-unwind-tables -fno-stack-protector
  -fno-threadsafe-statics -nostdlib -fexec-charset=CP932
  -ffunction-sections -fdata-sections -Wall -Werror)

include(${CMAKE_SOURCE_DIR}/platform/dos/backend.cmake)

set(DOS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dos)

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
      DEPENDS ${abs}
      DEPFILE ${obj}.d
      COMMENT "16-bit compile of ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# dos_program(NAME OUTPUT FILE.EXE STACK bytes SOURCES... INCLUDES dirs...)
# The core SOURCES and the DOS backend, linked into build/dos/FILE.EXE,
# with its ELF, link map and symbol list beside it (FILE.elf, .map, .sym).
function(dos_program name)
  cmake_parse_arguments(ARG "" "OUTPUT;STACK" "SOURCES;INCLUDES" ${ARGN})
  dos_compile(core ${name} SOURCES ${ARG_SOURCES} INCLUDES ${ARG_INCLUDES})
  dos_compile(runtime ${name} SOURCES ${DOS_BACKEND_SOURCES}
              INCLUDES ${DOS_BACKEND_DIR} ${CMAKE_SOURCE_DIR}/platform)

  set(stamp ${CMAKE_BINARY_DIR}/dos16/${name}.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh ${core}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${core} ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh
    COMMENT "Checking that the ${name} core owes no hosted-library symbol"
    VERBATIM)

  get_filename_component(base ${ARG_OUTPUT} NAME_WE)
  set(exe ${DOS_OUTPUT_DIR}/${ARG_OUTPUT})
  set(elf ${DOS_OUTPUT_DIR}/${base}.elf)
  add_custom_command(
    OUTPUT ${exe} ${elf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIR}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -T ${DOS_BACKEND_DIR}/mz.ld
            --defsym=stack_size=${ARG_STACK} --gc-sections --no-undefined
            -Map=${DOS_OUTPUT_DIR}/${base}.map -o ${elf} ${runtime} ${core}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${exe}
    COMMAND sh -c "nm -n \"$0\" > \"$1\"" ${elf} ${DOS_OUTPUT_DIR}/${base}.sym
    DEPENDS ${runtime} ${core} ${DOS_BACKEND_DIR}/mz.ld
    COMMENT "Linking ${ARG_OUTPUT} for DOS"
    VERBATIM)
  add_custom_target(${name}_dos ALL DEPENDS ${exe} ${stamp})
endfunction()
