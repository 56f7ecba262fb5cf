# What an installation holds, and the packages CPack makes of it. The release preset's build
# makes the Debian package and the Linux archive; its CPackWindowsConfig.cmake makes the
# Windows archive from the two MinGW-w64 builds.
include(GNUInstallDirs)

install(TARGETS pair RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

if(WIN32)
  install(FILES README.md LICENSE DESTINATION . COMPONENT docs)
  return()
endif()

# The manual page and the changelog, compressed as Debian's policy wants them; man reads the
# page either way.
set(pair_manual ${CMAKE_CURRENT_BINARY_DIR}/pair.1.gz)
set(pair_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${pair_manual}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/docs/pair.1 > ${pair_manual}
  DEPENDS docs/pair.1
  COMMENT "Compressing the manual page")
add_custom_command(OUTPUT ${pair_changelog}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog > ${pair_changelog}
  DEPENDS packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(manual ALL DEPENDS ${pair_manual} ${pair_changelog})
install(FILES ${pair_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT docs)

# The changelog's newest entry is the version being packaged.
file(STRINGS packaging/changelog pair_newest LIMIT_COUNT 1)
if(NOT pair_newest MATCHES "^pair \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${pair_newest}', not version ${PROJECT_VERSION}")
endif()

# The licence in the machine-readable form of a Debian copyright file, made from LICENSE.
file(READ LICENSE pair_license)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n" "" pair_license_text
       "${pair_license}")
set(pair_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n+$" "" pair_license_text "${pair_license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" pair_license_text "${pair_license_text}")
string(REGEX REPLACE "\n" "\n " pair_license_text "${pair_license_text}")
set(pair_copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
file(WRITE ${pair_copyright}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: pair\n"
  "\n"
  "Files: *\n"
  "Copyright: ${pair_holder}\n"
  "License: Expat\n"
  "Comment: The MIT licence, as in LICENSE.\n"
  "\n"
  "License: Expat\n"
  " ${pair_license_text}\n")
install(FILES README.md ${pair_copyright} ${pair_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

# Only in the Debian package: the lintian tags that do not fit this program, with reasons.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME pair COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME pair)
set(CPACK_PACKAGE_VENDOR "The pair developers")
set(PAIR_PACKAGE_MAINTAINER "The pair developers <pair@example.org>" CACHE STRING
    "Maintainer of the Debian package, name and address")
set(CPACK_PACKAGE_CONTACT "${PAIR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the pairs of numbers in which one divides the other")
# The Debian package's long description, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "pair reads one integer N from the file pair.in in the current directory,\n"
    "counts the pairs (i, j) with 1 <= i <= j <= N in which i divides j, and\n"
    "writes the count to pair.out. The count is exact up to N = 2147483647 and\n"
    "takes about N^(1/3) steps. The first file operation that fails stops the\n"
    "program with a one-line report on standard output and the error number as\n"
    "its exit status.\n"
    "\n"
    "The program is linked statically and allocates no heap memory; a run takes\n"
    "little more time than a program that makes only its system calls.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(PAIR_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Where the packages go; the aarch64 ones go beside the x86_64 ones")
set(CPACK_PACKAGE_DIRECTORY ${PAIR_PACKAGE_DIRECTORY})
set(CPACK_PACKAGE_FILE_NAME pair-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

# The Debian package holds every component, the Linux archive what cmake --install installs.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program docs debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME pair)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static program: it depends on no package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
include(CPack)

set(PAIR_MINGW_I686_BUILD ${PROJECT_SOURCE_DIR}/build/mingw-i686 CACHE PATH
    "The i686 Windows build (preset mingw-i686) for the Windows archive")
set(PAIR_MINGW_X86_64_BUILD ${PROJECT_SOURCE_DIR}/build/mingw-x86_64 CACHE PATH
    "The x86_64 Windows build (preset mingw-x86_64) for the Windows archive")
# The Linux packages' settings, with the program of each Windows build in a directory of its
# own and the documents once.
file(WRITE ${CMAKE_BINARY_DIR}/CPackWindowsConfig.cmake
  "include([==[${CMAKE_BINARY_DIR}/CPackConfig.cmake]==])\n"
  "set(CPACK_GENERATOR ZIP)\n"
  "set(CPACK_PACKAGE_FILE_NAME pair-${PROJECT_VERSION}-windows)\n"
  "set(CPACK_INSTALL_CMAKE_PROJECTS\n"
  "  [==[${PAIR_MINGW_I686_BUILD};pair;program;/i686]==]\n"
  "  [==[${PAIR_MINGW_X86_64_BUILD};pair;program;/x86_64]==]\n"
  "  [==[${PAIR_MINGW_X86_64_BUILD};pair;docs;/]==])\n")
