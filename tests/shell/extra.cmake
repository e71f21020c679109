# The widget tests use the program's bitmaps and run the program as processes.
if(TARGET shell_ui_tests)
  add_executable(rerevoru_scripted ${CMAKE_CURRENT_SOURCE_DIR}/tools/scripted_program.cpp)
  target_link_libraries(rerevoru_scripted PRIVATE rv_shell_ui)
  add_dependencies(shell_ui_tests rv_program_files rerevoru_scripted)
  target_compile_definitions(shell_ui_tests PRIVATE
    RV_BITMAP_DIR="${PROJECT_BINARY_DIR}/program"
    RV_SCRIPTED_PROGRAM="$<TARGET_FILE:rerevoru_scripted>")
endif()
