# Read by cpack before it makes a package. The Debian package's Depends line is what
# dpkg-shlibdeps (of the package dpkg-dev) finds the programs linked with, and cpack finds the
# programs with file (of the package file). Without dpkg-shlibdeps cpack would make a package
# with no Depends line at all, which installs on a machine that cannot run its programs; so
# without either tool no package is made, and the message names the package to install.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(tool_and_package IN ITEMS "dpkg-shlibdeps;dpkg-dev" "file;file")
    list(GET tool_and_package 0 tool)
    list(GET tool_and_package 1 package)
    # Only the PATH is searched, as a shell would find the tool.
    find_program(lumaro_${tool} ${tool} NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH
                 NO_CMAKE_SYSTEM_PATH)
    if(NOT lumaro_${tool})
      message(FATAL_ERROR "making the Debian package needs ${tool}: install the Debian "
                          "package ${package} (tools/install-dependencies does)")
    endif()
  endforeach()
endif()
