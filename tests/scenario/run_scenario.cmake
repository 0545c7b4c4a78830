# One scenario: builds a fresh centre in WORK (the centre named by the script's line
# "# centre: NAME", une-cible when it has none), plays SCRIPT on it and compares the transcript
# with EXPECTED byte for byte.
#   cmake -DCENTRE_TOOL=... -DRUNNER=... -DSCRIPT=... -DEXPECTED=... -DWORK=... -P run_scenario.cmake
foreach(v CENTRE_TOOL RUNNER SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_scenario: ${v} is not set")
  endif()
endforeach()

file(STRINGS ${SCRIPT} ligne_centre REGEX "^# centre: " LIMIT_COUNT 1)
set(centre une-cible)
if(ligne_centre)
  string(REGEX REPLACE "^# centre: *([^ ]+).*$" "\\1" centre "${ligne_centre}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CENTRE_TOOL} ${WORK}/centre ${centre} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the centre ${centre} could not be built (${rc})")
endif()

set(transcript ${WORK}/transcript.txt)
execute_process(COMMAND ${RUNNER} ${WORK}/centre/pyl.ini ${SCRIPT} ${transcript}
                RESULT_VARIABLE rc)
if(NOT EXISTS ${transcript})
  message(FATAL_ERROR "the runner wrote no transcript (exit ${rc})")
endif()
file(READ ${transcript} obtenu)
file(READ ${EXPECTED} attendu)
if(NOT obtenu STREQUAL attendu)
  execute_process(COMMAND diff -u ${EXPECTED} ${transcript})
  message(FATAL_ERROR "the transcript differs from ${EXPECTED} (runner exit ${rc})")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the runner stopped with exit ${rc}:\n${obtenu}")
endif()
