# How every deliverable is declared.
#
# A library's sources are the .cpp files under its folder. Its include path is its own folder only,
# and it links PRIVATE exactly the libraries of its deliverable line, so the compiler refuses a header
# of a library that the line does not allow: the link graph is enforced, not just written down.
# A target appears once its folder holds a source file.

set(TOLVANE_TEST_ENV "QT_QPA_PLATFORM=offscreen")

# tolvane_library(NAME DIR dir... [SHARED|MODULE|STATIC] [LINKS lib...] [PUBLIC_LINKS lib...] [PRIVATE_LINKS lib...])
#   DIR           one or more source folders; each is also an include folder
#   STATIC        an archive linked into the program and its tests (the program's own code)
#   LINKS         the deliverables this one may use (headers and symbols)
#   PUBLIC_LINKS  dependencies whose headers appear in this library's own headers
#   PRIVATE_LINKS third-party libraries used only inside the .cpp files
function(tolvane_library name)
  cmake_parse_arguments(ARG "MODULE;STATIC" "" "DIR;LINKS;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  list(TRANSFORM ARG_DIR APPEND /*.cpp OUTPUT_VARIABLE sourcePatterns)
  list(TRANSFORM ARG_DIR APPEND /*.h OUTPUT_VARIABLE headerPatterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${sourcePatterns})
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${headerPatterns})
  if(ARG_MODULE)
    add_library(${name} MODULE ${sources} ${headers})
  elseif(ARG_STATIC)
    add_library(${name} STATIC ${sources} ${headers})
  else()
    add_library(${name} SHARED ${sources} ${headers})
  endif()
  target_include_directories(${name} PUBLIC ${ARG_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  set_property(GLOBAL APPEND PROPERTY TOLVANE_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY TOLVANE_LINKS ${ARG_LINKS})
endfunction()

# tolvane_tests(NAME DIR dir LIBRARY lib [LINKS lib...] [LAUNCHER command...])
# One GoogleTest executable per library. It links the library under test and every library that
# library may use, so tests can build fixtures from the layers below. With LAUNCHER, CTest lists
# and runs the tests through that command (GL tests run on a virtual X server), and the offscreen
# platform is not forced on them.
function(tolvane_tests name)
  cmake_parse_arguments(ARG "" "DIR;LIBRARY" "LINKS;LAUNCHER" ${ARGN})
  if(NOT TARGET ${ARG_LIBRARY})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  get_target_property(libLinks ${ARG_LIBRARY} TOLVANE_LINKS)
  if(NOT libLinks)
    set(libLinks "")
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARY} ${libLinks} ${ARG_LINKS} TestSupport)
  target_compile_definitions(${name} PRIVATE TOLVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/data")
  set(testEnv "${TOLVANE_TEST_ENV}")
  if(ARG_LAUNCHER)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER})
    set(testEnv "LIBGL_ALWAYS_SOFTWARE=1")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${testEnv}"
    DISCOVERY_TIMEOUT 60)
endfunction()
