# The program: its subsystems as one object library, so the executable and the
# tests link exactly the same code.  shell/main.cpp holds main(); tests compile
# it once more with main renamed, to start the whole program headless.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/state/*.cpp
  ${CMAKE_SOURCE_DIR}/shell/*.cpp
  ${CMAKE_SOURCE_DIR}/planet/*.cpp
  ${CMAKE_SOURCE_DIR}/stats/*.cpp
  ${CMAKE_SOURCE_DIR}/clock/*.cpp
  ${CMAKE_SOURCE_DIR}/help/*.cpp
  ${CMAKE_SOURCE_DIR}/resources/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/shell/main.cpp)

# The program's own folders, named from the source root as in its includes
# ("shell/shell.h"), through links, so that the root itself (and with it
# platform/pm/ and platform/cp/) is not on the program's include path.  The
# platform's interface comes with vandrel_pm and vandrel_cp.
set(VANDREL_PROGRAM_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include/program)
file(MAKE_DIRECTORY ${VANDREL_PROGRAM_INCLUDE_DIR})
foreach(folder shell state planet stats clock help resources)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${VANDREL_PROGRAM_INCLUDE_DIR}/${folder} SYMBOLIC)
endforeach()
add_library(vandrel_program_headers INTERFACE)
target_include_directories(vandrel_program_headers INTERFACE ${VANDREL_PROGRAM_INCLUDE_DIR})

add_library(vandrel_app OBJECT ${APP_SOURCES})
target_include_directories(vandrel_app PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(vandrel_app PUBLIC vandrel_program_headers vandrel_pm vandrel_cp atomic)
# --version prints it.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/shell/command_line.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VANDREL_VERSION="${PROJECT_VERSION}")
if(TARGET vandrel_images)
  target_link_libraries(vandrel_app PUBLIC vandrel_images)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/shell/main.cpp)
  # main() renamed, for tests that run the whole program on the headless driver.
  add_library(vandrel_main_for_tests OBJECT ${CMAKE_SOURCE_DIR}/shell/main.cpp)
  target_compile_definitions(vandrel_main_for_tests PRIVATE main=VandrelMain)
  target_link_libraries(vandrel_main_for_tests PUBLIC vandrel_program_headers vandrel_pm vandrel_cp)

  if(VANDREL_WITH_FLTK)
    add_executable(vandrel ${CMAKE_SOURCE_DIR}/shell/main.cpp)
    target_sources(vandrel PRIVATE $<TARGET_OBJECTS:vandrel_app>)
    # main() hands the layer the driver this links (pmdrv::CreateDriver).
    target_link_libraries(vandrel PRIVATE vandrel_program_headers vandrel_fltk vandrel_pm vandrel_cp atomic)
    if(TARGET vandrel_images)
      target_link_libraries(vandrel PRIVATE vandrel_images)
    endif()
    set_target_properties(vandrel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endif()

# Program tests: vandrel_link_program(test_x) gives a test the program's
# objects (main renamed VandrelMain) and the headless driver.
function(vandrel_link_program target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:vandrel_app>)
  if(TARGET vandrel_main_for_tests)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:vandrel_main_for_tests>)
  endif()
  target_link_libraries(${target} PRIVATE vandrel_headless vandrel_pm vandrel_cp atomic)
  # Program tests read the help library from the source tree.
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/help/library_folder.cpp)
  target_compile_definitions(${target} PRIVATE VANDREL_HELP_FOLDER="${CMAKE_SOURCE_DIR}/help")
  if(TARGET vandrel_images)
    target_link_libraries(${target} PRIVATE vandrel_images)
  endif()
endfunction()
