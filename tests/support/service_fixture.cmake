# lorvane_service_fixture: a catalogue service running on loopback for the duration of a test
# (lorvane::test::RunningService), for every layer whose tests talk HTTP.
if(NOT TARGET lorvane_service)
  return()
endif()
add_library(lorvane_service_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/running_service.cpp)
target_link_libraries(lorvane_service_fixture PUBLIC lorvane_flags lorvane_service lorvane_test_support)
