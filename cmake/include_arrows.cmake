# The build refuses a wrong dependency arrow: no source of the frame or of a subsystem
# (astro/, cw/, sked/) includes a back end (platform/terminal, window, headless, dos).
# Only main() chooses back ends; frame/main.cpp is therefore the one exception.
set(VELKORA_MODE_FOLDERS frame astro cw sked)

add_custom_target(include_arrows ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          "-DFOLDERS=${VELKORA_MODE_FOLDERS}"
          -P ${CMAKE_SOURCE_DIR}/cmake/check_include_arrows.cmake
  COMMENT "Checking that no mode includes a back end"
  VERBATIM)

# Every library of the frame and the subsystems waits for the check.
function(velkora_mode_library name)
  add_library(${name} STATIC ${ARGN})
  add_dependencies(${name} include_arrows)
endfunction()
