# What a build leaves out because a tool is not installed: each part says so in one line that
# names the Debian package and how to install it, and is listed in left-out.txt in the build
# directory, which CI, where every tool is installed, requires empty.
set(PAIR_LEFT_OUT_FILE ${PROJECT_BINARY_DIR}/left-out.txt)
file(WRITE ${PAIR_LEFT_OUT_FILE} "")

# pair_leave_out(WHAT PACKAGE [INSTALL]): INSTALL is the command that installs PACKAGE, by
# default .ci/install-packages.
function(pair_leave_out what package)
  set(install "sudo .ci/install-packages ${package}")
  if(ARGC GREATER 2)
    set(install "${ARGV2}")
  endif()
  message(NOTICE "-- Left out, for want of ${package}: ${what}; ${install}")
  file(APPEND ${PAIR_LEFT_OUT_FILE} "${what}: ${package}\n")
endfunction()
