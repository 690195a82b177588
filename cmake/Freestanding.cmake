# The core of both programs is later built for real-mode DOS with no C or
# C++ library. To keep it that way, every core source is compiled a second
# time as the DOS build will compile it, and the objects are checked for
# symbols that only a hosted library could supply. A violation fails the
# build.
#
# Only GCC's own <stdint.h>, <stddef.h> and <stdarg.h> are usable then (the
# libstdc++ headers need 32-bit glibc headers under -m16), so the core sticks
# to those.

set(DOS_CXX_FLAGS
  -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
  -fno-pic -fno-asynchronous-unwind-tables -fno-stack-protector
  -fno-threadsafe-statics -nostdlib -fexec-charset=CP932 -Wall -Werror)

# dos_core_check(NAME SOURCES... INCLUDES dirs...)
function(dos_core_check name)
  # The fuzzing build is clang's; the plain build makes this check.
  if(FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES" ${ARGN})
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
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos16/${name}
      COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} ${include_flags} -c ${abs} -o ${obj}
      DEPENDS ${abs}
      IMPLICIT_DEPENDS CXX ${abs}
      COMMENT "16-bit freestanding compile of ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/dos16/${name}.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh ${objects}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${objects} ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh
    COMMENT "Checking that the ${name} core owes no hosted-library symbol"
    VERBATIM)
  add_custom_target(${name}_dos16_check ALL DEPENDS ${stamp})
endfunction()
