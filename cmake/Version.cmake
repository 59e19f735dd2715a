# What every program, resource and package shows of the release, in one
# place: the version is the project's (project(VERSION) in the top
# CMakeLists.txt), the copyright years and the publisher are set here.
# noteloom_version.h gives them to the About box, the Windows version
# resources and the tests; cmake/WindowsPackaging.cmake to the Windows
# installer.
set(NOTELOOM_COPYRIGHT_YEARS "2024-2026")
set(NOTELOOM_PUBLISHER "The Noteloom developers")
set(NOTELOOM_COPYRIGHT "(C) ${NOTELOOM_COPYRIGHT_YEARS} ${NOTELOOM_PUBLISHER}")

set(NOTELOOM_VERSION_DIR ${PROJECT_BINARY_DIR}/generated/version)
file(CONFIGURE OUTPUT ${NOTELOOM_VERSION_DIR}/noteloom_version.h CONTENT [=[
// Made by the build from cmake/Version.cmake: do not edit.
#pragma once
#define NOTELOOM_VERSION_TEXT "@PROJECT_VERSION@"
#define NOTELOOM_VERSION_NUMBERS @PROJECT_VERSION_MAJOR@,@PROJECT_VERSION_MINOR@,@PROJECT_VERSION_PATCH@,0
#define NOTELOOM_COPYRIGHT_YEARS "@NOTELOOM_COPYRIGHT_YEARS@"
#define NOTELOOM_PUBLISHER "@NOTELOOM_PUBLISHER@"
#define NOTELOOM_COPYRIGHT "@NOTELOOM_COPYRIGHT@"
#define NOTELOOM_LEGAL_COPYRIGHT "@NOTELOOM_COPYRIGHT@; GPL-3.0-or-later"
]=] @ONLY)
add_library(noteloom_version INTERFACE)
target_include_directories(noteloom_version INTERFACE ${NOTELOOM_VERSION_DIR})
