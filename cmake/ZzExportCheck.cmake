# Run by the tests of zz_add_export_check (cmake -P):
#   NM        the nm program
#   LIBRARY   the shared library to check
#   ARCHIVES  "|"-separated static libraries none of whose code may be
#             exported by LIBRARY
#   FORBID    optional regular expression no exported (demangled) name may match
#   EXPECT    optional regular expression some exported (demangled) name must match
cmake_minimum_required(VERSION 3.16)

function(_zz_defined_symbols out)
  execute_process(COMMAND ${NM} ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _text ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${NM} ${ARGN} failed: ${_err}")
  endif()
  string(REPLACE "\n" ";" _lines "${_text}")
  set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

_zz_defined_symbols(_exported -D --defined-only ${LIBRARY})
set(_exported_names "")
foreach(line IN LISTS _exported)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND _exported_names "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Strong definitions of the static code (functions and data). Weak and unique
# ones are left out: template code of the standard library that both
# instantiate is exported by every C++ library and is not the static code's.
set(_clashes "")
string(REPLACE "|" ";" _archives "${ARCHIVES}")
foreach(archive IN LISTS _archives)
  _zz_defined_symbols(_own -g --defined-only ${archive})
  foreach(line IN LISTS _own)
    if(line MATCHES "^[0-9a-fA-F]* *[TDBR] (.+)$")
      if(CMAKE_MATCH_1 IN_LIST _exported_names)
        list(APPEND _clashes "${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
endforeach()
if(_clashes)
  list(REMOVE_DUPLICATES _clashes)
  list(JOIN _clashes "\n  " _text)
  message(FATAL_ERROR "${LIBRARY} exports code of the static libraries it links:\n  ${_text}")
endif()

_zz_defined_symbols(_demangled -D -C --defined-only ${LIBRARY})
if(FORBID)
  foreach(line IN LISTS _demangled)
    if(line MATCHES "${FORBID}")
      message(FATAL_ERROR "${LIBRARY} exports a name it must not: ${line}")
    endif()
  endforeach()
endif()
if(EXPECT)
  set(_found FALSE)
  foreach(line IN LISTS _demangled)
    if(line MATCHES "${EXPECT}")
      set(_found TRUE)
    endif()
  endforeach()
  if(NOT _found)
    message(FATAL_ERROR "${LIBRARY} does not export what it is for (${EXPECT})")
  endif()
endif()
list(LENGTH _exported_names _count)
message(STATUS "${LIBRARY}: ${_count} exported symbols, none of ${_archives}")
