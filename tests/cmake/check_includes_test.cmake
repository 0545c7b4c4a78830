# The include check on a small tree with known faults: it must fail, name each wrong include by
# file and line with the rule it breaks, and refuse nothing else (the tree's right includes sit
# beside the wrong ones).
#   cmake -DCHECK=<check_includes.cmake> -DTREE=<fixture tree> -P check_includes_test.cmake
cmake_minimum_required(VERSION 3.25)

set(expected
  # a rules header including a form
  "src/billing/rules/tarif.h:7: includes \"shell/form1.h\": billing rules may include only platform/text, records and rules"
  # rules are pure: no file layer
  "src/billing/rules/tarif.h:8: includes \"platform/files/open_file.h\": billing rules may include only platform/text, records and rules"
  # across to a sibling's procedures (its rules and the shell are fine)
  "src/documents/liste.cpp:4: includes \"billing/pre_billing_run.h\": documents may include only platform, records, rules and the shell"
  # up the picture
  "src/records/registre.h:4: includes \"shell/programme.h\": records may include only platform"
  # a header that is no part of the tree (the test support)
  "src/shell/menu.cpp:2: includes \"support/scripted_ui.h\": not a header of the tree")

execute_process(COMMAND ${CMAKE_COMMAND} -P ${CHECK} ${TREE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${output}")
endif()
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing refusal: ${line}\noutput:\n${output}")
  endif()
endforeach()
string(REGEX MATCHALL ": includes \"" named "${output}")
list(LENGTH named refused)
list(LENGTH expected wanted)
if(NOT refused EQUAL wanted)
  message(FATAL_ERROR "${refused} refusals, ${wanted} expected:\n${output}")
endif()
