# How every deliverable is declared.
#
# A library's sources are the .cpp files under its folder. Its include path is its own folder only,
# and it links PRIVATE exactly the libraries of its deliverable line, so the compiler refuses a header
# of a library that the line does not allow: the link graph is enforced, not just written down.
# A target appears once its folder holds a source file.
#
# Every target declared here is built the same cheap way without further CMake (see "Build cost"
# in docs/ARCHITECTURE.md): its sources are compiled in unity batches, the standard-library, Qt
# and GoogleTest headers its sources use are precompiled once per target, shared libraries are
# linked with -z defs, and a build step refuses a source that includes a third-party library's
# header without linking that library.

set(TOLVANE_TEST_ENV "QT_QPA_PLATFORM=offscreen")
# Where the shared virtual X server of a CTest run keeps its display number and process.
set(TOLVANE_XVFB_STATE "${CMAKE_BINARY_DIR}/x-server")

option(TOLVANE_UNITY_BUILD "Compile each target's sources in unity batches" ON)
set(TOLVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
option(TOLVANE_PRECOMPILED_HEADERS "Precompile the system headers each target uses" ON)

set(TOLVANE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Third-party headers that are on the compiler's default path, so that including them succeeds
# whether or not the target links their library. Each entry: a regular expression over the text
# between the brackets of an #include, then the link targets of which one must be reachable.
set(TOLVANE_GUARDED_HEADERS
  "^zlib\\.h$|^zconf\\.h$=ZLIB::ZLIB"
  "^openssl/=OpenSSL::Crypto,OpenSSL::SSL"
  "^unicode/=ICU::uc,ICU::i18n"
  "^lcms2(_plugin)?\\.h$=PkgConfig::LCMS2"
  "^cblas\\.h$|^openblas/=PkgConfig::OpenBLASSerial"
  "^libxml/=LibXml2::LibXml2"
  "^libsecret/=PkgConfig::LibSecret"
  "^QtGui/|^QtGui$=Qt6::Gui"
  "^libavformat/|^libavcodec/|^libavutil/|^libswscale/=PkgConfig::FFmpeg"
  "^qpdf/=PkgConfig::QPDF"
  "^xkbcommon/=PkgConfig::XkbCommon"
  "^clipper\\.hpp$|^polyclipping/=PkgConfig::PolyClipping"
  "^hb\\.h$|^hb-ot\\.h$|^harfbuzz/=PkgConfig::HarfBuzz"
  "^hyphen\\.h$=Hyphen::Hyphen")

# Every target a target links, directly or through the PUBLIC links of what it links.
function(_tolvane_link_closure out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        list(APPEND todo ${aliased})
      endif()
      get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
      if(iface)
        foreach(dep IN LISTS iface)
          # Only plain target names matter here; generator expressions name no third-party library.
          if(NOT dep MATCHES "^\\$<")
            list(APPEND todo ${dep})
          endif()
        endforeach()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The build step that refuses an include of a third-party header whose library the target does not
# link. It runs before the target compiles and again whenever one of its sources changes.
function(_tolvane_check_includes name files)
  _tolvane_link_closure(closure ${ARGN})
  set(rules "")
  foreach(entry IN LISTS TOLVANE_GUARDED_HEADERS)
    string(FIND "${entry}" "=" split REVERSE)
    string(SUBSTRING "${entry}" 0 ${split} pattern)
    math(EXPR from "${split} + 1")
    string(SUBSTRING "${entry}" ${from} -1 needs_text)
    string(REPLACE "," ";" needs "${needs_text}")
    set(linked OFF)
    foreach(lib IN LISTS needs)
      if(lib IN_LIST closure)
        set(linked ON)
      endif()
    endforeach()
    if(NOT linked)
      list(APPEND rules "${pattern}=${needs_text}")
    endif()
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.include-rules.cmake)
  set(content "set(TARGET_NAME [==[${name}]==])\nset(FILES [==[${files}]==])\nset(RULES [==[${rules}]==])\n")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.include-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULES_FILE=${list_file} -DSTAMP=${stamp}
            -P ${TOLVANE_CMAKE_DIR}/CheckSystemIncludes.cmake
    DEPENDS ${files} ${list_file} ${TOLVANE_CMAKE_DIR}/CheckSystemIncludes.cmake
    COMMENT "Checking the third-party includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_IncludeCheck DEPENDS ${stamp})
  add_dependencies(${name} ${name}_IncludeCheck)
endfunction()

# The standard-library, Qt and GoogleTest headers that at least two of the files include (all of
# them when the target has only a few files) and those every target reaches through the platform
# headers, precompiled once for the target.
function(_tolvane_precompile name files)
  if(NOT TOLVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  list(LENGTH files file_count)
  set(threshold 2)
  if(file_count LESS 4)
    set(threshold 1)
  endif()
  set(counts "")
  set(names "")
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    set(in_file "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([a-z_]+|Q[A-Za-z0-9]+|QtCore/[A-Za-z0-9_.]+|gtest/gtest\\.h|gmock/gmock\\.h)>")
        set(header ${CMAKE_MATCH_1})
        if(NOT header IN_LIST in_file)
          list(APPEND in_file ${header})
        endif()
      endif()
    endforeach()
    foreach(header IN LISTS in_file)
      string(MAKE_C_IDENTIFIER "${header}" key)
      if(NOT DEFINED count_${key})
        set(count_${key} 0)
        list(APPEND names ${header})
      endif()
      math(EXPR count_${key} "${count_${key}} + 1")
    endforeach()
  endforeach()
  # What every target reaches through Object.h and the collections, whether or not its own files
  # name it.
  set(pch <QString> <QByteArray> <QHash> <QList> <algorithm> <atomic> <cstddef> <cstdint> <functional>
          <memory> <string> <type_traits> <utility> <vector>)
  foreach(header IN LISTS names)
    string(MAKE_C_IDENTIFIER "${header}" key)
    if(count_${key} GREATER_EQUAL threshold)
      list(APPEND pch "<${header}>")
      list(REMOVE_DUPLICATES pch)
    endif()
  endforeach()
  list(SORT pch)
  target_precompile_headers(${name} PRIVATE ${pch})
endfunction()

# What every target of the project gets.
function(_tolvane_common name files)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TOLVANE_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TOLVANE_UNITY_BATCH_SIZE})
    # GCC warns when a class in an included file derives from or holds a type of an anonymous
    # namespace, since a header doing that gives each includer its own class. In a batch every .cpp
    # is an included file, so each test fixture in an anonymous namespace would be reported; the
    # build without unity batches (-DTOLVANE_UNITY_BUILD=OFF) still reports real cases.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  _tolvane_precompile(${name} "${files}")
endfunction()

# tolvane_library(NAME DIR dir... [MODULE|STATIC] [LINKS lib...] [PUBLIC_LINKS lib...] [PRIVATE_LINKS lib...]
#                 [NO_UNITY file...])
#   DIR           one or more source folders; each is also an include folder
#   STATIC        an archive linked into the program and its tests (the program's own code)
#   LINKS         the deliverables this one may use (headers and symbols)
#   PUBLIC_LINKS  dependencies whose headers appear in this library's own headers
#   PRIVATE_LINKS third-party libraries used only inside the .cpp files
#   NO_UNITY      sources (relative to the first DIR) compiled on their own, outside the unity batches; say
#                 why beside the call
function(tolvane_library name)
  cmake_parse_arguments(ARG "MODULE;STATIC" "" "DIR;LINKS;PUBLIC_LINKS;PRIVATE_LINKS;NO_UNITY" ${ARGN})
  list(TRANSFORM ARG_DIR APPEND /*.cpp OUTPUT_VARIABLE sourcePatterns)
  list(TRANSFORM ARG_DIR APPEND /*.h OUTPUT_VARIABLE headerPatterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${sourcePatterns})
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${headerPatterns})
  list(GET ARG_DIR 0 firstDir)
  if(ARG_MODULE)
    add_library(${name} MODULE ${sources} ${headers})
  elseif(ARG_STATIC)
    add_library(${name} STATIC ${sources} ${headers})
  else()
    add_library(${name} SHARED ${sources} ${headers})
  endif()
  target_include_directories(${name} PUBLIC ${ARG_DIR})
  set(files ${sources} ${headers})
  _tolvane_common(${name} "${files}")
  foreach(file IN LISTS ARG_NO_UNITY)
    set_source_files_properties(${firstDir}/${file} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  # A shared library names every library whose symbols it uses: an undefined symbol fails the link
  # here rather than in whichever program happens to load it. clang's sanitizer runtimes are linked
  # into the program only, so a fuzzing build's libraries leave those symbols to it. An archive is
  # not linked on its own.
  if(NOT TOLVANE_FUZZ AND NOT ARG_STATIC)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  _tolvane_check_includes(${name} "${files}" ${ARG_PUBLIC_LINKS} ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  set_property(GLOBAL APPEND PROPERTY TOLVANE_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY TOLVANE_LINKS ${ARG_LINKS})
endfunction()

# tolvane_tests(NAME DIR dir LIBRARY lib [WIDGETS_MAIN] [LINKS lib...] [LAUNCHER command...] [NO_UNITY file...])
# One GoogleTest executable per library. It links the library under test and every library that
# library may use, so tests can build fixtures from the layers below. With LAUNCHER, CTest lists
# and runs the tests through that command (GL tests run on a virtual X server), and the offscreen
# platform is not forced on them.
function(tolvane_tests name)
  cmake_parse_arguments(ARG "WIDGETS_MAIN" "DIR;LIBRARY" "LINKS;LAUNCHER;NO_UNITY" ${ARGN})
  if(NOT TARGET ${ARG_LIBRARY})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  # One main with a widgets application serves every suite that needs one; the others take the
  # plain main of TestSupport.
  if(ARG_WIDGETS_MAIN)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/support/WidgetsTestMain.cpp)
  endif()
  # Under ThreadSanitizer the test programs start child processes through a clone that keeps the
  # sanitizer's fork bookkeeping off the parent (support/ThreadSanitizerSpawn.cpp says why); the
  # program exports it so that Qt's call binds to it.
  if(TOLVANE_SANITIZE STREQUAL "thread")
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/support/ThreadSanitizerSpawn.cpp)
  endif()
  get_target_property(libLinks ${ARG_LIBRARY} TOLVANE_LINKS)
  if(NOT libLinks)
    set(libLinks "")
  endif()
  add_executable(${name} ${sources})
  set(files ${sources} ${headers})
  _tolvane_common(${name} "${files}")
  foreach(file IN LISTS ARG_NO_UNITY)
    set_source_files_properties(${ARG_DIR}/${file} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARY} ${libLinks} ${ARG_LINKS} TestSupport)
  if(TOLVANE_SANITIZE STREQUAL "thread")
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/support/ThreadSanitizerSpawn.cpp TARGET_DIRECTORY ${name}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_link_options(${name} PRIVATE -Wl,--export-dynamic-symbol=clone)
  endif()
  _tolvane_check_includes(${name} "${files}" ${ARG_LIBRARY} ${libLinks} ${ARG_LINKS} TestSupport)
  target_compile_definitions(${name} PRIVATE TOLVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/data")
  set(testEnv "${TOLVANE_TEST_ENV}")
  set(fixtures "")
  if(ARG_LAUNCHER)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER})
    _tolvane_shared_x_server()
    # The launcher sets the platform and the software renderer itself.
    set(testEnv "TOLVANE_XVFB_STATE=${TOLVANE_XVFB_STATE}")
    set(fixtures FIXTURES_REQUIRED tolvane_x_server)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${testEnv}" ${fixtures}
    DISCOVERY_TIMEOUT 60)
endfunction()

# The one virtual X server of a CTest run, shared by every test that runs through a launcher:
# starting a server per test would cost seconds each. CTest starts it before the first such test
# and stops it after the last.
function(_tolvane_shared_x_server)
  if(TEST tolvane.x-server.start)
    return()
  endif()
  set(script ${PROJECT_SOURCE_DIR}/tests/support/xvfb-server.sh)
  add_test(NAME tolvane.x-server.start COMMAND ${script} start ${TOLVANE_XVFB_STATE})
  add_test(NAME tolvane.x-server.stop COMMAND ${script} stop ${TOLVANE_XVFB_STATE})
  set_tests_properties(tolvane.x-server.start PROPERTIES FIXTURES_SETUP tolvane_x_server)
  set_tests_properties(tolvane.x-server.stop PROPERTIES FIXTURES_CLEANUP tolvane_x_server)
endfunction()
