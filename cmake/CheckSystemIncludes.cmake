# Fails when one of a target's files includes a third-party header whose library the target does
# not link. Run by the build (cmake -P) with RULES_FILE, written by _tolvane_check_includes: the
# target's name, its files, and for each guarded header family it may not use, the pattern and the
# libraries that would allow it. STAMP is touched when every file passes.

include(${RULES_FILE})

# Each rule split once into its pattern and the libraries named in the message.
set(patterns "")
set(needs_texts "")
foreach(rule IN LISTS RULES)
  string(FIND "${rule}" "=" split REVERSE)
  string(SUBSTRING "${rule}" 0 ${split} pattern)
  math(EXPR from "${split} + 1")
  string(SUBSTRING "${rule}" ${from} -1 needs)
  string(REPLACE "," " or " needs "${needs}")
  list(APPEND patterns "${pattern}")
  list(APPEND needs_texts "${needs}")
endforeach()

set(failures "")
foreach(file IN LISTS FILES)
  if(NOT EXISTS ${file})
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    foreach(pattern needs IN ZIP_LISTS patterns needs_texts)
      if(header MATCHES "${pattern}")
        list(APPEND failures "${file}: includes <${header}>, but ${TARGET_NAME} does not link ${needs}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}\nLink the library in the target's line in src/CMakeLists.txt or "
                      "tests/CMakeLists.txt, or leave the header out.")
endif()
file(TOUCH ${STAMP})
