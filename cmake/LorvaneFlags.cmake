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
if(LORVANE_WERROR)
  target_compile_options(lorvane_flags INTERFACE $<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>)
endif()
if(LORVANE_SANITIZE)
  target_compile_options(lorvane_flags INTERFACE -fsanitize=${LORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(lorvane_flags INTERFACE -fsanitize=${LORVANE_SANITIZE})
endif()
