# The stand-in report program of the report job tests.
add_executable(rv_standin_report ${CMAKE_CURRENT_SOURCE_DIR}/standin/standin_report.cpp)
target_link_libraries(rv_standin_report PRIVATE rv_tables)
if(TARGET datastore_ui_tests)
  add_dependencies(datastore_ui_tests rv_standin_report)
  target_compile_definitions(datastore_ui_tests PRIVATE
    RV_STANDIN_REPORT="$<TARGET_FILE:rv_standin_report>")
endif()
