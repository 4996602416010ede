# Builds one probe target of the build in BUILD_DIR and passes only when the build refuses it with
# output matching every regular expression of EXPECT and none of UNEXPECTED (each list joined by
# "@@"). Run by CTest: cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=... -P ExpectBuildRefused.cmake

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} was built; the build should have refused it.\n${output}")
endif()

# CMake wraps the lines of an error message; the patterns are matched with every run of white
# space read as one space.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
set(problems "")
string(REPLACE "@@" ";" expected "${EXPECT}")
foreach(pattern IN LISTS expected)
  if(NOT flat MATCHES "${pattern}")
    list(APPEND problems "the refusal does not say: ${pattern}")
  endif()
endforeach()
string(REPLACE "@@" ";" unexpected "${UNEXPECTED}")
foreach(pattern IN LISTS unexpected)
  if(flat MATCHES "${pattern}")
    list(APPEND problems "the refusal wrongly says: ${pattern}")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${TARGET} was refused, but not for the expected reasons:\n${text}\n\n${output}")
endif()
