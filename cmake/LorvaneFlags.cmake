# One interface target carries the project's strict flags; every target links it.
add_library(lorvane_flags INTERFACE)
target_compile_features(lorvane_flags INTERFACE cxx_std_20)
# Includes are written from the source root ("text/gbk_text.h"), never from a layer folder,
# so a project header named like a system one cannot hide it.
target_include_directories(lorvane_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(MSVC)
  # cl reads a source without a byte order mark in the system's code page; the sources are UTF-8
  # (the windows' Chinese texts), and their narrow literals must stay UTF-8 bytes.
  target_compile_options(lorvane_flags INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus)
else()
  target_compile_options(lorvane_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)
endif()
target_compile_definitions(lorvane_flags INTERFACE
  _GLIBCXX_ASSERTIONS
  PCRE2_CODE_UNIT_WIDTH=8
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS)
# The many test programs link in a fraction of the time with mold (else lld) than with GNU ld.
# "default" keeps the compiler's own linker.
set(LORVANE_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld, else the compiler's), default, or a name for -fuse-ld")
find_program(LORVANE_LLD ld.lld)
if(NOT MSVC AND NOT WIN32 AND NOT LORVANE_LINKER STREQUAL "default")
  set(lorvane_linker ${LORVANE_LINKER})
  if(lorvane_linker STREQUAL "auto")
    set(lorvane_linker "")
    find_program(LORVANE_MOLD mold)
    if(LORVANE_MOLD)
      set(lorvane_linker mold)
    elseif(LORVANE_LLD)
      set(lorvane_linker lld)
    endif()
  endif()
  if(lorvane_linker)
    target_link_options(lorvane_flags INTERFACE -fuse-ld=${lorvane_linker})
  endif()
endif()
# Cross-built for Windows with MinGW-w64 GCC, whose GNU ld is built in: links go to ld.lld
# through the driver's -wrapper (scripts/windows/gcc-link-with-lld).
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT LORVANE_LINKER STREQUAL "default")
  if(LORVANE_LLD)
    target_link_options(lorvane_flags INTERFACE "SHELL:-wrapper ${PROJECT_SOURCE_DIR}/scripts/windows/gcc-link-with-lld")
  endif()
endif()
if(LORVANE_WERROR)
  target_compile_options(lorvane_flags INTERFACE $<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>)
endif()
if(LORVANE_SANITIZE)
  target_compile_options(lorvane_flags INTERFACE -fsanitize=${LORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(lorvane_flags INTERFACE -fsanitize=${LORVANE_SANITIZE})
endif()
