# Engine and game code are OBJECT libraries so that every registration block
# (reflection of components) is linked into each program; a static archive would
# drop the objects nobody references by symbol.
#
#   kinetic_module(NAME engine_physics DEPS engine_core PkgConfig::BULLET [USES module...])
#     builds every .cpp in the calling folder (not below) into an object library.
#     USES names modules whose objects every program linking this one also needs, where
#     a DEPS entry would make a cycle (two game modules calling each other).
#   kinetic_link(target)  links common and every module defined so far.

define_property(GLOBAL PROPERTY KINETIC_MODULES BRIEF_DOCS "modules" FULL_DOCS "object libraries of the engine and game")

function(kinetic_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;USES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${M_NAME}: no sources yet, skipped")
    return()
  endif()
  add_library(${M_NAME} OBJECT ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC common ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY KINETIC_MODULES ${M_NAME})
  set_property(GLOBAL PROPERTY KINETIC_DEPS_${M_NAME} ${M_DEPS} ${M_USES})
endfunction()

# The modules among `mods` and everything they depend on, transitively.
function(kinetic_closure out)
  set(result "")
  set(queue ${ARGN})
  get_property(all GLOBAL PROPERTY KINETIC_MODULES)
  while(queue)
    list(POP_FRONT queue m)
    if(m IN_LIST result)
      continue()
    endif()
    list(APPEND result ${m})
    get_property(deps GLOBAL PROPERTY KINETIC_DEPS_${m})
    foreach(d ${deps})
      if(d MATCHES "^(engine|game)_")
        list(APPEND queue ${d})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

#   kinetic_link(target [modules...]) links common and the given modules with all they
#   depend on; with no modules, every module (call it after all modules are defined:
#   the program and the tool folders are added after engine/ and game/).
function(kinetic_link target)
  if(ARGN)
    kinetic_closure(mods ${ARGN})
  else()
    get_property(mods GLOBAL PROPERTY KINETIC_MODULES)
  endif()
  target_link_libraries(${target} PRIVATE common ${mods})
endfunction()

# A GoogleTest program of the files in the calling folder, registered with ctest.
#   kinetic_test(NAME core_tests MODULES engine_core [LABELS ...] [XVFB] [SOURCES ...])
#   MODULES: what the tests link (with their dependencies); default: every module.
function(kinetic_test)
  cmake_parse_arguments(T "XVFB" "NAME" "LABELS;SOURCES;MODULES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  kinetic_link(${T_NAME} ${T_MODULES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_XVFB)
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "gl;${T_LABELS}" TIMEOUT 600)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 600)
  endif()
  # Tests find content and assets as the game does (build/share/kinetic); only test
  # programs know the source tree, for fixtures that live beside them.
  target_compile_definitions(${T_NAME} PRIVATE KINETIC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Text needs the baked UI font.
  add_dependencies(${T_NAME} font_assets)
  if(KINETIC_SANITIZE)
    # Programs that open a window load the GL driver, whose own leaks show up without
    # names: the leak check covers the headless programs.
    set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    if(T_XVFB)
      list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# Adds each immediate sub-folder that has a CMakeLists.txt, in name order.
function(kinetic_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
