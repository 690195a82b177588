# Run by `cmake --install` and cpack (install(SCRIPT) in Install.cmake):
# installs the manual pages compressed, as Debian keeps them, each with the
# documentation folder it names (its string docdir) under the prefix of this
# install, and the package's version in its title line. So the package's
# pages name /usr/share/doc/navtools, and those of
# `cmake --install build --prefix ~/.local` name ~/.local/share/doc/navtools.
#
# Set by the install code before it: navtools_man_pages (the page names),
# navtools_man_source, navtools_man_stage (a folder of the build),
# navtools_mandir and navtools_docdir (as GNUInstallDirs gives them) and
# navtools_version.
foreach(dir docdir mandir)
  set(${dir} "${navtools_${dir}}")
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${navtools_man_stage}")
set(pages)
foreach(page ${navtools_man_pages})
  file(READ "${navtools_man_source}/${page}.1" text)
  string(REGEX REPLACE "\n\\.ds docdir [^\n]*" "\n.ds docdir ${docdir}" text "${text}")
  string(REGEX REPLACE "(\n\\.TH [^\n]*)\"navtools [^\"]*\"" "\\1\"navtools ${navtools_version}\"" text "${text}")
  file(WRITE "${navtools_man_stage}/${page}.1" "${text}")
  # -n keeps the compressed bytes free of the time of the install.
  execute_process(COMMAND gzip -9nf "${navtools_man_stage}/${page}.1" RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${navtools_man_stage}/${page}.1")
  endif()
  list(APPEND pages "${navtools_man_stage}/${page}.1.gz")
endforeach()
file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES ${pages})
