# lorvane_target_servers: real Z39.50/SRU servers on loopback for the tests of library catalogue
# targets (lorvane::test::ZebraServer, ZtestServer): Zebra (package idzebra-2.0) and YAZ's
# yaz-ztest (package yaz), both installed by scripts/setup.
if(NOT LORVANE_WITH_TARGETS OR WIN32)
  return()
endif()
find_program(LORVANE_ZEBRAIDX zebraidx REQUIRED)
find_program(LORVANE_ZEBRASRV zebrasrv REQUIRED)
find_program(LORVANE_YAZ_ZTEST yaz-ztest REQUIRED)
# Zebra's tables and filter modules, where its pkg-config file (libidzebra-2.0-dev) says.
pkg_get_variable(LORVANE_ZEBRA_TAB zebra tab)
pkg_get_variable(LORVANE_ZEBRA_MODULES zebra modules)
if(NOT LORVANE_ZEBRA_TAB OR NOT LORVANE_ZEBRA_MODULES)
  message(FATAL_ERROR "Zebra's pkg-config file (zebra.pc) was not found: run scripts/setup")
endif()

add_library(lorvane_target_servers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/target_servers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zebra_configuration.cpp)
target_link_libraries(lorvane_target_servers PUBLIC lorvane_flags lorvane_test_support)
target_compile_definitions(lorvane_target_servers PRIVATE
  LORVANE_ZEBRAIDX="${LORVANE_ZEBRAIDX}"
  LORVANE_ZEBRASRV="${LORVANE_ZEBRASRV}"
  LORVANE_YAZ_ZTEST="${LORVANE_YAZ_ZTEST}"
  LORVANE_ZEBRA_TAB="${LORVANE_ZEBRA_TAB}"
  LORVANE_ZEBRA_MODULES="${LORVANE_ZEBRA_MODULES}")
