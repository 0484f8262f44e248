# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on (stack protector, _FORTIFY_SOURCE, full RELRO with BIND_NOW; PIE
# is the compiler's default). The build type keeps choosing the optimisation
# and the debug information, so -O and -g are left out; so is the source
# prefix map, which would give every checkout its own compiler cache entries.
# The package build turns this on (scripts/package.sh).
option(ZELVAR_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" OFF)
if(NOT ZELVAR_HARDENING)
  return()
endif()

# _FORTIFY_SOURCE works only where the compiler optimises.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR CMAKE_BUILD_TYPE STREQUAL "")
  message(FATAL_ERROR "ZELVAR_HARDENING necesita una compilación optimizada (Release o RelWithDebInfo)")
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(zelvar_debian_flags variable kind)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} falló (${status})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g|ffile-prefix-map=.*)$")
  set(${variable} ${flags} PARENT_SCOPE)
endfunction()

zelvar_debian_flags(hardening_cppflags CPPFLAGS)
zelvar_debian_flags(hardening_cxxflags CXXFLAGS)
zelvar_debian_flags(hardening_ldflags LDFLAGS)
add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
add_link_options(${hardening_ldflags})
message(STATUS "Hardening: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")
