# The DOS-kernel case tables (tests/README.md): kernel_cases reads them at
# build time and writes the ctest lines of every case, which ctest includes,
# so that a new case or table file needs no change here.
#
#   kernel_tables(KERNEL PREFIX TABLE...)
#       the tables that run on KERNEL (dosbox or freedos), their tests named
#       PREFIX.TABLE (the boot) and PREFIX.TABLE.CASE (each case)
function(kernel_tables kernel prefix)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${prefix}_cases.cmake)
  file(GLOB inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/kernel/*.inc ${CMAKE_SOURCE_DIR}/tests/dos/*.inc
       ${CMAKE_SOURCE_DIR}/tests/golden/cases/*/args)
  add_custom_command(OUTPUT ${out}
    COMMAND kernel_cases ctest ${out} ${kernel} ${prefix} ${CMAKE_BINARY_DIR}/kernel/${prefix}
            --let root=${CMAKE_SOURCE_DIR} --let dos=${DOS_OUTPUT_DIR} --let tools=${DOS_TOOLS_DIR}
            --let native=$<TARGET_FILE:menugen> --let adapter=${CMAKE_SOURCE_DIR}/tests/kernel/boot.sh
            --let package=${DIST_PACKAGE} --let conformance_tool=$<TARGET_FILE:conformance_tool> --let scan_texts=$<TARGET_FILE:scan_texts>
            -- ${ARGN}
    DEPENDS kernel_cases conformance_tool ${ARGN} ${inputs}
    COMMENT "Listing the ${prefix} cases")
  add_custom_target(${prefix}_cases ALL DEPENDS ${out})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${out})
endfunction()
