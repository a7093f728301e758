# Play-throughs: each game played through the app binary by a script, from
# its book scene or menu tile to its end, with a fixed seed, its screenshots
# compared with the references in tests/references/playthrough/NAME/ (one
# PNG per "screenshot" line of the script, named as there).
#
#   nf_add_playthrough(NAME name SCRIPT file.txt SEED n
#                      [EXPECT "log text"...] [REFUSE "log text"...]
#                      [APP_ARGS --book ID --book-scene S ...])
#
# EXPECT texts must be in the app's log (it runs with --debug), REFUSE texts
# must not; a script line that does not parse always fails the run.
# SCRIPT is relative to this folder. The run uses a fresh documents folder
# and English. New references: NF_UPDATE_REFERENCES=1 ctest -R playthrough.NAME,
# then look at every PNG written before committing it.
add_executable(nf_playthrough ${CMAKE_CURRENT_LIST_DIR}/runner.cpp)
target_link_libraries(nf_playthrough PRIVATE engine)

function(nf_add_playthrough)
  cmake_parse_arguments(PT "" "NAME;SCRIPT;SEED" "EXPECT;REFUSE;APP_ARGS" ${ARGN})
  if(NOT PT_NAME OR NOT PT_SCRIPT OR PT_SEED STREQUAL "")
    message(FATAL_ERROR "nf_add_playthrough needs NAME, SCRIPT and SEED")
  endif()
  set(expect)
  foreach(text IN LISTS PT_EXPECT)
    list(APPEND expect --expect "${text}")
  endforeach()
  foreach(text IN LISTS PT_REFUSE)
    list(APPEND expect --refuse "${text}")
  endforeach()
  add_test(NAME playthrough.${PT_NAME}
    COMMAND nf_playthrough
      --app $<TARGET_FILE:nubaandfidrel>
      --script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${PT_SCRIPT}
      --seed ${PT_SEED}
      --references ${CMAKE_SOURCE_DIR}/tests/references/playthrough/${PT_NAME}
      --work ${CMAKE_BINARY_DIR}/tests/playthrough/${PT_NAME}
      ${expect}
      -- ${PT_APP_ARGS})
  set_tests_properties(playthrough.${PT_NAME} PROPERTIES
    LABELS playthrough TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# Pipes, from nuba's menu tile through five grids to the game-completed overlay.
nf_add_playthrough(NAME pipes SCRIPT pipes.txt SEED 7
  EXPECT "game_completed\t{game_id=\"pipes\"}"
  REFUSE "File not found" "Sound not found" "Error")
