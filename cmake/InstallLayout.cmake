# Where an installed tree puts things (GNU directories; on Debian with the
# /usr prefix the library folder is lib/<multiarch>). The module and the
# suite's libraries go to a private folder the linker does not search; the
# programs reach it through a run path relative to themselves, so that the
# tree works under any prefix. In the build tree everything is in bin/.
# The tree is laid out for Debian: /usr unless another prefix is given.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Installation prefix" FORCE)
endif()
include(GNUInstallDirs)
set(ZELVAR_APP_ID com.zelvar.cnmdmovs)
set(ZELVAR_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zelvar)
file(RELATIVE_PATH ZELVAR_LIBDIR_FROM_BINDIR /${CMAKE_INSTALL_BINDIR} /${ZELVAR_PRIVATE_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN")
