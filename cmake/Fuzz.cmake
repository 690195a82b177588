# The fuzzing build: a clang build configured with -DFUZZ=ON (run-tests.sh
# makes one in build-fuzz) builds the libFuzzer targets of fuzz/. Every
# object of that build is instrumented for the fuzzer and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer, and only the fuzz
# targets link libFuzzer.
option(FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # AddressSanitizer links no static program, so the programs of this build
  # (menugen, tsrgate) take the C library shared (platform/host).
  set(HOST_STATIC OFF)
  add_executable(literal_escape ${CMAKE_CURRENT_LIST_DIR}/literal_escape.cpp)
endif()

# shift_jis_literals(TARGET): the target's string literals are Shift-JIS.
# The plain build has GCC translate them (-fexec-charset=CP932); the
# fuzzing build compiles copies of the sources whose non-ASCII characters
# literal_escape has turned into escapes of their Shift-JIS bytes.
function(shift_jis_literals target)
  if(NOT FUZZ)
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(copies)
  foreach(src ${sources})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(REPLACE "/" "_" flat ${rel})
    set(copy ${CMAKE_BINARY_DIR}/shift_jis/${flat})
    add_custom_command(
      OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/shift_jis
      COMMAND literal_escape < ${abs} > ${copy}
      DEPENDS ${abs} literal_escape
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  # The copies include their headers by path from the project root, as the
  # sources do, so they need no include folder of their own.
  set_target_properties(${target} PROPERTIES SOURCES "${copies}")
endfunction()
