# Helpers shared by every folder's CMakeLists.txt.

set_property(GLOBAL PROPERTY RV_CORE_TARGETS "")
set_property(GLOBAL PROPERTY RV_SUBSYSTEM_TARGETS "")

# rv_core_library(name SOURCES ... [LINKS ...])
# A calculation or platform library that must never link Qt Widgets.
function(rv_core_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(A_LINKS)
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RV_CORE_TARGETS ${name})
endfunction()

# rv_ui_library(name SOURCES ... [LINKS ...])
# A library of screens: links Qt Widgets and the kit.
function(rv_ui_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${A_LINKS})
endfunction()

# rv_test(name SOURCES ... LINKS ...): one GoogleTest executable registered with CTest.
function(rv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LINKS} rv_test_locale GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    RV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" RV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${A_ENV}")
endfunction()

# Collects the link closure of a target (names only).
function(_rv_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(TARGET ${t})
      get_target_property(type ${t} TYPE)
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
      if(libs)
        list(APPEND todo ${libs})
      endif()
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libs2 ${t} LINK_LIBRARIES)
        if(libs2)
          list(APPEND todo ${libs2})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# A core library that reaches Qt Widgets is a build error. So is a subsystem library
# that reaches the shell, the top of the program, and a program-state library that
# reaches any subsystem: the program-wide state sits below every subsystem.
function(rv_check_core_targets)
  get_property(cores GLOBAL PROPERTY RV_CORE_TARGETS)
  foreach(t ${cores})
    _rv_link_closure(${t} closure)
    foreach(l ${closure})
      if(l MATCHES "Qt6::(Widgets|PrintSupport|Gui)" OR l MATCHES "^Qt::(Widgets|Gui)")
        message(FATAL_ERROR "${t} is a calculation/platform library and must not link ${l}")
      endif()
    endforeach()
  endforeach()
  get_property(subsystems GLOBAL PROPERTY RV_SUBSYSTEM_TARGETS)
  foreach(t ${subsystems})
    _rv_link_closure(${t} closure)
    foreach(l ${closure})
      if(l MATCHES "^rv_shell(_ui)?$" AND NOT t MATCHES "^rv_shell(_ui)?$")
        message(FATAL_ERROR "${t} is a subsystem library and must not link ${l}")
      endif()
    endforeach()
  endforeach()
  if(TARGET rv_program_state)
    _rv_link_closure(rv_program_state closure)
    foreach(l ${closure})
      if(l IN_LIST subsystems)
        message(FATAL_ERROR "rv_program_state must not link the subsystem library ${l}")
      endif()
    endforeach()
  endif()
endfunction()

# rv_subsystem(name CORE_LINKS ... UI_LINKS ...)
# A subsystem folder: its calculations (*.cpp at the top, main.cpp aside) in the core
# library rv_<name>, its screens (ui/*.cpp) in rv_<name>_ui. A part without sources
# is an interface library, so dependent targets link the same names either way.
# The folder's extra.cmake, when present, adds executables and install rules.
function(rv_subsystem name)
  cmake_parse_arguments(A "" "" "CORE_LINKS;UI_LINKS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER core_sources EXCLUDE REGEX "/main\\.cpp$")
  if(core_sources)
    rv_core_library(rv_${name} SOURCES ${core_sources} LINKS ${A_CORE_LINKS})
  else()
    add_library(rv_${name} INTERFACE)
    target_include_directories(rv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(rv_${name} INTERFACE ${A_CORE_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RV_SUBSYSTEM_TARGETS rv_${name} rv_${name}_ui)
  file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(ui_sources)
    rv_ui_library(rv_${name}_ui SOURCES ${ui_sources} LINKS rv_${name} ${A_UI_LINKS})
  else()
    add_library(rv_${name}_ui INTERFACE)
    target_link_libraries(rv_${name}_ui INTERFACE rv_${name} ${A_UI_LINKS})
  endif()
endfunction()
