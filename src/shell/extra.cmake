# The host of the default update URL is a setting of the installation.
target_compile_definitions(rv_shell PRIVATE RV_UPDATE_HOST="${RV_UPDATE_HOST}")

# The program.
add_executable(rerevoru ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(rerevoru PRIVATE rv_shell_ui)
set_target_properties(rerevoru PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/program)

# The bitmaps of the ribbon and the dialogs, drawn at build time into the build's
# program folder.
add_executable(rv_make_bitmaps ${CMAKE_CURRENT_SOURCE_DIR}/tools/makebitmaps.cpp)
target_link_libraries(rv_make_bitmaps PRIVATE Qt6::Gui)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/program/bitmaps.stamp
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:rv_make_bitmaps> ${PROJECT_BINARY_DIR}/program
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/program/bitmaps.stamp
  DEPENDS rv_make_bitmaps
  COMMENT "Drawing the program's bitmaps")

# The report job table ships with the program: made with our own engine.
add_executable(rv_make_report_table ${CMAKE_CURRENT_SOURCE_DIR}/tools/makereporttable.cpp)
target_link_libraries(rv_make_report_table PRIVATE rv_tables)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/program/Report.dbf
  COMMAND $<TARGET_FILE:rv_make_report_table> ${PROJECT_BINARY_DIR}/program/Report.dbf
  DEPENDS rv_make_report_table
  COMMENT "Making the report job table Report.dbf")

add_custom_target(rv_program_files ALL
  DEPENDS ${PROJECT_BINARY_DIR}/program/bitmaps.stamp ${PROJECT_BINARY_DIR}/program/Report.dbf)
add_dependencies(rerevoru rv_program_files)

# The program folder as shipped: the program, its bitmaps, Report.dbf and the empty
# working, calculation and Declaranot folders.
install(TARGETS rerevoru RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_BINARY_DIR}/program/ DESTINATION .
        FILES_MATCHING PATTERN "*.BMP" PATTERN "*.bmp")
install(FILES ${PROJECT_BINARY_DIR}/program/Report.dbf DESTINATION .)
install(DIRECTORY DESTINATION datos)
install(DIRECTORY DESTINATION calculos)
install(DIRECTORY DESTINATION declaranot)
