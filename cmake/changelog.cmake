# changelog.cmake - the one place the version is set is the newest entry of
# debian/changelog, the package's Debian changelog:
#   ecg-tools (VERSION) DISTRIBUTION; urgency=...
# Included before project(), which takes ECG_VERSION as its VERSION; CPack
# takes PROJECT_VERSION, and the changelog goes into the package as
# /usr/share/doc/ecg-tools/changelog.gz. The entry's trailer line names the
# maintainer, the default of the package's Maintainer field.
set(ECG_CHANGELOG "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog")
cmake_path(NORMAL_PATH ECG_CHANGELOG)
file(READ "${ECG_CHANGELOG}" ecg_changelog)
string(REGEX MATCH "^[^\n]*" ecg_changelog_head "${ecg_changelog}")
# project() takes numbers only: a Debian revision (0.8-1) or an epoch has
# no place in this native package.
if(NOT ecg_changelog_head MATCHES "^ecg-tools \\(([0-9]+(\\.[0-9]+)*)\\) [a-z-]+; urgency=[a-z]+$")
  message(FATAL_ERROR "${ECG_CHANGELOG}: the first line is not 'ecg-tools (N.N) DIST; urgency=...' "
                      "with a version of numbers only: '${ecg_changelog_head}'")
endif()
set(ECG_VERSION "${CMAKE_MATCH_1}")
# The first trailer line is the newest entry's.
if(NOT ecg_changelog MATCHES "\n -- ([^\n<>]+ <[^\n<>]+>)  [^\n]+")
  message(FATAL_ERROR "${ECG_CHANGELOG}: the newest entry has no ' -- NAME <ADDRESS>  DATE' line")
endif()
set(ECG_CHANGELOG_MAINTAINER "${CMAKE_MATCH_1}")
# An edited changelog configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ECG_CHANGELOG}")
unset(ecg_changelog)
unset(ecg_changelog_head)
