# Where the build puts the programs and files that the tests and benchmarks run: one generated
# header, tests/support/built_paths.h, with one name each (the target's name, "-" made "_").
set(built_programs tavrix quenda music-driver music-render companion mouse-driver
  driver-double companion-double mouse-double)
if(BUILD_TESTING)
  list(APPEND built_programs machine_probe dos_test_program)
endif()
set(built_paths_text "// Paths of what the build made, for the tests and benchmarks that run it.\n#pragma once\n\nnamespace built {\n\n")
foreach(program IN LISTS built_programs)
  string(MAKE_C_IDENTIFIER ${program} name)
  string(APPEND built_paths_text "inline constexpr char ${name}[] = \"$<TARGET_FILE:${program}>\";\n")
endforeach()
string(APPEND built_paths_text
  "// The demo: mp.cfg, the playlists and the drivers under their row names; its music.\n"
  "inline constexpr char demo_directory[] = \"${PROJECT_BINARY_DIR}/demo\";\n"
  "inline constexpr char demo_music_directory[] = \"${PROJECT_BINARY_DIR}/demo/music\";\n"
  "\n}  // namespace built\n")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/generated/tests/support/built_paths.h CONTENT "${built_paths_text}")
add_library(built_paths INTERFACE)
target_include_directories(built_paths INTERFACE ${PROJECT_BINARY_DIR}/generated)
