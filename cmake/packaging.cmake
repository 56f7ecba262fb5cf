# What an installation holds, and the packages CPack makes of it. The release presets' builds
# make the Debian package, the RPM package and the Linux archive; CPackWindowsConfig.cmake of
# the release build makes the Windows archive from the two MinGW-w64 builds.
# cmake/reproducible_package.cmake then writes each package again, the same bytes from the same
# commit, and its SHA256SUMS line.
include(GNUInstallDirs)

install(TARGETS pair RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# The Windows archive takes its documents from the release build.
if(WIN32)
  return()
endif()

# The release settings, given at configure time (-D...; docs/packaging.md): where the project
# lives, whose home page also serves the packages and their repositories, and who makes the
# packages. The defaults are placeholders, and the README's URL is the home page's; a release
# build that keeps one says so.
set(pair_placeholders "")
macro(pair_release_setting name default description)
  set(${name} "${default}" CACHE STRING "${description}")
  if(${name} STREQUAL "${default}")
    list(APPEND pair_placeholders ${name})
  endif()
endmacro()
pair_release_setting(PAIR_HOMEPAGE_URL "https://example.org/pair"
  "The home page, where the packages and repositories are published: the .deb's Homepage, the .rpm's URL, the README's")
pair_release_setting(PAIR_PACKAGE_MAINTAINER "The pair developers <pair@example.org>"
  "Maintainer of the packages, name and address: the .deb's Maintainer, the .rpm's Packager")
pair_release_setting(PAIR_PACKAGE_VENDOR "The pair developers" "Vendor of the packages (the .rpm's Vendor)")
# The release builds (cmake/toolchains/musl.cmake) are those that make the packages.
if(pair_placeholders AND PAIR_ARCHITECTURE)
  list(JOIN pair_placeholders ", " pair_placeholders)
  message(STATUS "Placeholders in these packages: ${pair_placeholders}; a real release sets them (docs/packaging.md)")
endif()

# strip leaves the .comment section, the names of the compilers that built the parts, which a
# program has no use for.
function(pair_install_without_comment path component)
  install(CODE "
    execute_process(COMMAND [==[${CMAKE_OBJCOPY}]==] --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${path}\"
                    RESULT_VARIABLE pair_result)
    if(NOT pair_result EQUAL 0)
      message(FATAL_ERROR \"${CMAKE_OBJCOPY} could not remove .comment from ${path}\")
    endif()" COMPONENT ${component})
endfunction()
pair_install_without_comment(${CMAKE_INSTALL_BINDIR}/pair program)

# The changelog's newest entry is the version of the sources. The packages of another version
# made from them (PAIR_VERSION) have a changelog that begins with an entry for it, dated as the
# sources are, so that the same sources give the same bytes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/changelog)
file(STRINGS packaging/changelog pair_newest LIMIT_COUNT 1)
if(NOT pair_newest MATCHES "^pair \\(${PAIR_SOURCE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${pair_newest}', not version ${PAIR_SOURCE_VERSION}")
endif()
set(pair_changelog_file ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
if(NOT PROJECT_VERSION STREQUAL PAIR_SOURCE_VERSION)
  include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
  pair_source_date(${CMAKE_CURRENT_SOURCE_DIR} pair_date)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                          date -u -d @${pair_date} "+%a, %d %b %Y %H:%M:%S +0000"
                  OUTPUT_VARIABLE pair_date OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${pair_changelog_file} pair_older)
  set(pair_changelog_file ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  file(WRITE ${pair_changelog_file}.new "pair (${PROJECT_VERSION}) unstable; urgency=medium

  * Version ${PROJECT_VERSION}, made from the sources of ${PAIR_SOURCE_VERSION}.

 -- ${PAIR_PACKAGE_MAINTAINER}  ${pair_date}

${pair_older}")
  file(COPY_FILE ${pair_changelog_file}.new ${pair_changelog_file} ONLY_IF_DIFFERENT)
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
  COMMAND gzip -9 -n -c ${pair_changelog_file} > ${pair_changelog}
  DEPENDS ${pair_changelog_file}
  COMMENT "Compressing the changelog")
# The README for /usr/share/doc/pair, gzipped when it is larger than 4 KB (policy 12.3); what
# the directory holds is decided from the README's size when it is built.
set(pair_doc_directory ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(pair_doc_stamp ${CMAKE_CURRENT_BINARY_DIR}/doc.stamp)
add_custom_command(OUTPUT ${pair_doc_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/README.md
          -DDIRECTORY=${pair_doc_directory} -DSTAMP=${pair_doc_stamp}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/compress_doc.cmake
  DEPENDS README.md cmake/compress_doc.cmake
  COMMENT "Compressing the README if it is larger than 4 KB")
add_custom_target(manual ALL DEPENDS ${pair_manual} ${pair_changelog} ${pair_doc_stamp})
install(FILES ${pair_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

# The Windows archive's documents: the Windows user's README.txt and the licence, in CR LF, the
# line end of Windows text files, and the manual page as manual.html, since Windows has no man
# and a browser shows the page with its sections and links: without its Linux-only blocks and its man header,
# with its stylesheet inside (cmake/windows_manual.sh). Without mandoc only that archive cannot
# be made.
set(pair_windows_texts "")
set(pair_windows_text_sources packaging/windows/README.txt LICENSE)
set(pair_windows_text_names README.txt LICENSE.txt)
foreach(pair_source pair_name IN ZIP_LISTS pair_windows_text_sources pair_windows_text_names)
  set(pair_windows_text ${CMAKE_CURRENT_BINARY_DIR}/windows/${pair_name})
  add_custom_command(OUTPUT ${pair_windows_text}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/${pair_source}
            -DOUTPUT=${pair_windows_text} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS ${pair_source} cmake/windows_text.cmake
    COMMENT "Writing ${pair_name} for Windows")
  list(APPEND pair_windows_texts ${pair_windows_text})
endforeach()
add_custom_target(windows-texts ALL DEPENDS ${pair_windows_texts})
install(FILES ${pair_windows_texts} DESTINATION . COMPONENT windows-docs EXCLUDE_FROM_ALL)
set(pair_manual_html ${CMAKE_CURRENT_BINARY_DIR}/windows/manual.html)
find_program(PAIR_MANDOC mandoc)
if(PAIR_MANDOC)
  add_custom_command(OUTPUT ${pair_manual_html}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows_manual.sh ${PAIR_MANDOC}
            ${CMAKE_CURRENT_SOURCE_DIR}/docs/pair.1
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/manual.css ${pair_manual_html}
    DEPENDS docs/pair.1 cmake/windows_manual.sh packaging/windows/manual.css
    COMMENT "Rendering the manual page as HTML")
  add_custom_target(manual-html ALL DEPENDS ${pair_manual_html})
  install(FILES ${pair_manual_html} DESTINATION . COMPONENT windows-docs EXCLUDE_FROM_ALL)
else()
  install(CODE "message(FATAL_ERROR \"The Windows archive's manual.html needs mandoc: install mandoc, then configure ${CMAKE_BINARY_DIR} again\")"
          COMPONENT windows-docs EXCLUDE_FROM_ALL)
endif()

# The Linux archive: the program in bin/, its manual page in share/man/man1/, where man looks
# with bin/ on PATH, and the README and the licence at the top.
install(TARGETS pair RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT archive EXCLUDE_FROM_ALL)
pair_install_without_comment(${CMAKE_INSTALL_BINDIR}/pair archive)
install(FILES docs/pair.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES README.md LICENSE DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)

# The same changelog in RPM's form for the RPM package's %changelog: each entry's trailer
# (" -- WHO  Wed, 16 Dec 2026 ...") becomes its heading ("* Wed Dec 16 2026 WHO - VERSION-1"),
# each "  * " item a "- " item.
file(STRINGS ${pair_changelog_file} pair_lines)
set(pair_rpm_changelog "")
set(pair_items "")
foreach(pair_line IN LISTS pair_lines)
  if(pair_line MATCHES "^pair \\(([^)]+)\\) ")
    set(pair_entry_version "${CMAKE_MATCH_1}")
  elseif(pair_line MATCHES "^  \\* (.*)$")
    string(APPEND pair_items "- ${CMAKE_MATCH_1}\n")
  elseif(pair_line MATCHES "^    (.*)$")
    string(APPEND pair_items "  ${CMAKE_MATCH_1}\n")
  elseif(pair_line MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    string(APPEND pair_rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} "
           "${CMAKE_MATCH_5} ${CMAKE_MATCH_1} - ${pair_entry_version}-1\n${pair_items}\n")
    set(pair_items "")
  endif()
endforeach()
string(REGEX REPLACE "\n+$" "\n" pair_rpm_changelog "${pair_rpm_changelog}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rpm-changelog "${pair_rpm_changelog}")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpm-changelog)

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
install(FILES ${pair_copyright} ${pair_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT docs)
install(DIRECTORY ${pair_doc_directory}/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

# Only in the Debian package: the lintian tags that do not fit this program, with reasons.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME pair COMPONENT debian EXCLUDE_FROM_ALL)

# Only in the RPM package: the README and the changelog as they are, since rpm's own
# brp-compress compresses the manual pages and info files alone, and the licence where
# %license puts it.
install(FILES README.md ${pair_changelog_file} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT rpm
        EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/pair COMPONENT rpm
        EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME pair)
set(CPACK_PACKAGE_VENDOR "${PAIR_PACKAGE_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${PAIR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PAIR_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The Debian package's long description, read whole so that no semicolon in it is taken for a
# list separator; lines of at most 79 characters, a blank line between paragraphs.
file(READ packaging/description CPACK_PACKAGE_DESCRIPTION)
string(REGEX REPLACE "\n+$" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(PAIR_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Where the packages go; those of the other processors go beside the x86_64 ones")
# CPack works in a directory of its own; cmake/reproducible_package.cmake puts each finished
# package into PAIR_PACKAGE_DIRECTORY, which so holds the packages and SHA256SUMS alone.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_PAIR_PACKAGE_DIRECTORY ${PAIR_PACKAGE_DIRECTORY})
set(CPACK_PACKAGE_FILE_NAME pair-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

# The Debian package holds the program, its manual page, its documents and the lintian
# override; the RPM package and the Linux archive their own components
# (cmake/cpack_project_config.cmake chooses them).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program manual docs debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME pair)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian's and rpm's names of the processor (uname -m's), from its row of cmake/processors.txt,
# whatever machine the package is made on.
include(${CMAKE_CURRENT_LIST_DIR}/processors.cmake)
pair_processor_of(uname "${CMAKE_SYSTEM_PROCESSOR}" pair_architecture)
if(pair_architecture)
  pair_processor(${pair_architecture} pair_target)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${pair_architecture})
else()
  # No Debian package for a processor not listed: one made here would be labelled with the
  # building machine's architecture.
  set(CPACK_GENERATOR TGZ)
endif()
# A static program: it depends on no package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

# The RPM package, named by rpm's own rule (NAME-VERSION-RELEASE.ARCH.rpm) with the processor
# as rpm names it, whatever machine it is made on.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_NAME pair)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_URL "${PAIR_HOMEPAGE_URL}")
if(pair_architecture)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${pair_target_rpm})
  list(APPEND CPACK_GENERATOR RPM)
endif()
# The Debian summary and description; the RPM summary begins with a capital, as rpmlint wants.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 pair_first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 pair_rest)
string(TOUPPER "${pair_first}" pair_first)
set(CPACK_RPM_PACKAGE_SUMMARY "${pair_first}${pair_rest}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# A static program: no requirement and nothing provided but what rpm itself adds.
set(CPACK_RPM_PACKAGE_AUTOREQPROV no)
# The install step has stripped the program, removed .comment and compressed the manual page;
# rpmbuild's own steps after it would run this machine's strip over another processor's program.
set(CPACK_RPM_SPEC_INSTALL_POST /bin/true)
# The package owns its files and its two directories, not those that every system has.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
    /usr/share/licenses)
# CPack installs the RPM package's files under /usr.
set(CPACK_RPM_USER_FILELIST "%doc /usr/${CMAKE_INSTALL_DOCDIR}/README.md"
    "%doc /usr/${CMAKE_INSTALL_DOCDIR}/changelog"
    "%license /usr/${CMAKE_INSTALL_DATADIR}/licenses/pair/LICENSE")
# Directories 0755 under any umask; each file's mode is the one its install rule gives.
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RPM_DEFAULT_USER root)
set(CPACK_RPM_DEFAULT_GROUP root)
# Installed where it was built for: /usr/bin/pair is where the manual page and PATH expect it.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# The same bytes from the same sources: the build time and every file's time SOURCE_DATE_EPOCH,
# a fixed build host, and a payload compressed in one thread. No /usr/lib/.build-id links: they
# serve debuginfo packages, and this program has none.
set(CPACK_RPM_COMPRESSION_TYPE gzip)
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${PAIR_PACKAGE_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define source_date_epoch_from_changelog 0
%define _build_id_links none")

# Reproducible packages: the date of the sources (the last commit's, else the changelog's) as
# SOURCE_DATE_EPOCH for CPack, the RPM package's files given that time before rpmbuild packs
# them, every other package written again with fixed order, owner, modes and times, and each
# one's checksum in SHA256SUMS beside it.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_project_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/reproducible_times.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/reproducible_package.cmake)
set(CPACK_PAIR_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
include(CPack)

set(PAIR_MINGW_I686_BUILD ${PROJECT_SOURCE_DIR}/build/mingw-i686 CACHE PATH
    "The i686 Windows build (preset mingw-i686) for the Windows archive")
set(PAIR_MINGW_X86_64_BUILD ${PROJECT_SOURCE_DIR}/build/mingw-x86_64 CACHE PATH
    "The x86_64 Windows build (preset mingw-x86_64) for the Windows archive")
# The Linux packages' settings, with the program of each Windows build in a directory of its
# own and the documents of this build once; a Windows build not made yet is named, with the
# command that makes it, before CPack tries to install from it.
file(WRITE ${CMAKE_BINARY_DIR}/CPackWindowsConfig.cmake
  "include([==[${CMAKE_BINARY_DIR}/CPackConfig.cmake]==])\n"
  "set(pair_missing \"\")\n"
  "foreach(pair_build IN ITEMS [==[mingw-i686|${PAIR_MINGW_I686_BUILD}]==]\n"
  "                            [==[mingw-x86_64|${PAIR_MINGW_X86_64_BUILD}]==])\n"
  "  string(REGEX MATCH \"^([^|]*)\\\\|(.*)$\" pair_build \"\${pair_build}\")\n"
  "  if(NOT EXISTS \"\${CMAKE_MATCH_2}/src/pair.exe\")\n"
  "    string(APPEND pair_missing \"\\n  cmake --workflow --preset \${CMAKE_MATCH_1}   (\${CMAKE_MATCH_2})\")\n"
  "  endif()\n"
  "endforeach()\n"
  "if(pair_missing)\n"
  "  message(FATAL_ERROR \"The Windows archive needs both MinGW-w64 builds; make these first:\${pair_missing}\")\n"
  "endif()\n"
  "set(CPACK_GENERATOR ZIP)\n"
  "set(CPACK_PACKAGE_FILE_NAME pair-${PROJECT_VERSION}-windows)\n"
  "set(CPACK_INSTALL_CMAKE_PROJECTS\n"
  "  [==[${PAIR_MINGW_I686_BUILD};pair;program;/i686]==]\n"
  "  [==[${PAIR_MINGW_X86_64_BUILD};pair;program;/x86_64]==]\n"
  "  [==[${CMAKE_BINARY_DIR};pair;windows-docs;/]==])\n")
