# Texts in Shift-JIS, as the machine's programs print them, from UTF-8 sources.
#
#   shift_jis_texts(<target>)                  every C++ source of <target>
#   shift_jis_texts(<target> SOURCES <file>...)  only these sources of <target>
#
# g++ converts the string literals itself (-fexec-charset=CP932). Other compilers have no
# Shift-JIS execution character set: they compile copies of the sources in which every
# non-ASCII character is written as octal escapes of its Shift-JIS bytes (cmake/shift_jis_source.cpp).
# Call it after the target has all its sources.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT TARGET shift_jis_source)
  add_executable(shift_jis_source ${CMAKE_CURRENT_LIST_DIR}/shift_jis_source.cpp
    ${PROJECT_SOURCE_DIR}/machine/base/text_encoding.cpp)
  target_include_directories(shift_jis_source PRIVATE ${PROJECT_SOURCE_DIR})
endif()

function(shift_jis_texts target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES")
  get_target_property(all_sources ${target} SOURCES)
  set(chosen ${ARG_SOURCES})
  if(NOT chosen)
    set(chosen ${all_sources})
  endif()

  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${chosen} TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_OPTIONS "-finput-charset=UTF-8;-fexec-charset=CP932")
    return()
  endif()

  get_target_property(source_dir ${target} SOURCE_DIR)
  set(chosen_paths "")
  foreach(source IN LISTS chosen)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    list(APPEND chosen_paths ${path})
  endforeach()
  set(sources "")
  foreach(source IN LISTS all_sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(NOT path IN_LIST chosen_paths OR NOT path MATCHES "\\.cpp$")
      list(APPEND sources ${source})
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    set(converted ${PROJECT_BINARY_DIR}/shift_jis/${target}/${relative})
    get_filename_component(converted_dir ${converted} DIRECTORY)
    add_custom_command(OUTPUT ${converted}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${converted_dir}
      COMMAND shift_jis_source ${path} ${converted} ${path}
      DEPENDS shift_jis_source ${path}
      COMMENT "Shift-JIS texts of ${relative}")
    list(APPEND sources ${converted})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()
