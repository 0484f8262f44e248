# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). It
# puts right what CMake 3.25's Debian generator leaves wrong, by unpacking
# each package, mending it and packing it again:
#   1. Installed-Size is counted before the binaries are stripped; it is
#      counted again as dpkg-gencontrol counts it (each file in KiB rounded
#      up, 1 for each folder and link).
#   2. The debug package's md5sums name the build folder's paths, its .debug
#      files are executable and it has no documentation: the files are made
#      plain and its doc folder points to the main package's (which it
#      depends on, at the same version), as Debian's own -dbgsym packages do.
#   3. The main package's binaries keep the compiler's .comment section,
#      which Debian's packages strip.
# Every package's md5sums are then made again from its files.
# cpack names the debug package NAME-dbgsym_VERSION_ARCH.ddeb, which apt does
# not take: scripts/package.sh renames it .deb, as Debian names them.

find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)

function(run_or_fail)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} falló (${status}):\n${errors}")
  endif()
endfunction()

function(installed_size_kib tree variable)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  list(FILTER entries EXCLUDE REGEX "^DEBIAN(/|$)")
  set(total 1) # the tree's root
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${tree}/${entry} OR IS_DIRECTORY ${tree}/${entry})
      math(EXPR total "${total} + 1")
    else()
      file(SIZE ${tree}/${entry} size)
      math(EXPR total "${total} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  set(${variable} ${total} PARENT_SCOPE)
endfunction()

function(write_md5sums tree)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK ${tree}/${file})
      file(MD5 ${tree}/${file} sum)
      string(APPEND sums "${sum}  ${file}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
endfunction()

function(remove_comment_sections tree)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${tree}/usr/*)
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK ${file})
      file(READ ${file} magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        run_or_fail(${OBJCOPY} --remove-section=.comment ${file})
      endif()
    endif()
  endforeach()
endfunction()

function(finish_package package debug)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish)
  file(REMOVE_RECURSE ${tree})
  run_or_fail(${DPKG_DEB} --raw-extract ${package} ${tree})
  if(debug)
    file(GLOB_RECURSE debug_files ${tree}/usr/lib/debug/*.debug)
    file(CHMOD ${debug_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${CPACK_PACKAGE_NAME} ${tree}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym SYMBOLIC)
  else()
    remove_comment_sections(${tree})
  endif()
  write_md5sums(${tree})
  installed_size_kib(${tree} size)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  file(REMOVE ${package})
  run_or_fail(${DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${package})
  file(REMOVE_RECURSE ${tree})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  finish_package(${package} OFF)
  get_filename_component(folder ${package} DIRECTORY)
  file(GLOB debug_packages ${folder}/${CPACK_PACKAGE_NAME}-dbgsym_*.ddeb)
  foreach(debug_package IN LISTS debug_packages)
    finish_package(${debug_package} ON)
  endforeach()
endforeach()
