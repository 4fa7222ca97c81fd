add_library(markora_app STATIC
  Program.cpp
  ProgramHost.cpp
  Startup.cpp
  InterfaceTexts.cpp
)
target_link_libraries(markora_app PUBLIC markora_app_core markora_palette markora_settings_qt
  markora_print_fields markora_dialogs markora_print markora_platform_printer
  markora_platform_core markora_platform_x11 markora_platform_portal markora_export
  markora_platform_savedialog markora_platform_messagebox markora_platform_clipboard
  markora_platform_display markora_platform_channel markora_platform_signals Qt6::Widgets)

if(MARKORA_SINGLE_EXECUTABLE)
  # One windowed program: no console opens beside the tool window (the entry
  # joins the console it was started from, if any, for its lines).
  add_executable(markora WIN32 ProgramMain.cpp)
  target_link_libraries(markora PRIVATE markora_app markora_platform_stderr)
  set_target_properties(markora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  qt_add_resources(markora markora_icon PREFIX /markora BASE ${PROJECT_SOURCE_DIR}/data FILES ${PROJECT_SOURCE_DIR}/data/markora.png)
else()
  # The program proper is a shared library that the small entry (main.cpp) loads:
  # `markora --toggle` to a running instance then never loads Qt and its fifty
  # libraries. It exports its entry alone (--exclude-libs keeps the static
  # libraries' symbols out of its table, which also shortens its loading).
  add_library(markora_program SHARED ProgramEntry.cpp)
  target_link_libraries(markora_program PRIVATE markora_app)
  target_link_options(markora_program PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  set_target_properties(markora_program PROPERTIES PREFIX "" OUTPUT_NAME markora-program
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} CXX_VISIBILITY_PRESET hidden)
  qt_add_resources(markora_program markora_icon PREFIX /markora BASE ${PROJECT_SOURCE_DIR}/data FILES ${PROJECT_SOURCE_DIR}/data/markora.png)
  # Every static library the shared one takes in must be position-independent;
  # walked once all folders have defined their libraries and links.
  function(markora_position_independent target)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    get_property(seen GLOBAL PROPERTY markora_pic_seen)
    if(imported OR NOT type STREQUAL "STATIC_LIBRARY" OR target IN_LIST seen)
      return()
    endif()
    set_property(GLOBAL APPEND PROPERTY markora_pic_seen ${target})
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET ${link})
        markora_position_independent(${link})
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL markora_position_independent markora_app)

  add_executable(markora main.cpp)
  target_link_libraries(markora PRIVATE markora_instance_address markora_platform_stderr ${CMAKE_DL_LIBS})
  set_target_properties(markora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  # Where the entry finds the library once installed, from the folder it sits in.
  target_compile_definitions(markora PRIVATE MARKORA_PROGRAM_LIBRARY_INSTALLED="../lib/markora/markora-program.so")
  add_dependencies(markora markora_program)
endif()

# The help documents go into "Hilfe" beside the program, where the info box
# looks for them.
set(help_sources ${PROJECT_SOURCE_DIR}/Hilfe/hilfe-en.html)
set(help_outputs)
foreach(source ${help_sources})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
  set(output ${PROJECT_BINARY_DIR}/${relative})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    DEPENDS ${source}
    COMMENT "Help document ${relative}")
  list(APPEND help_outputs ${output})
endforeach()
add_custom_target(markora_help ALL DEPENDS ${help_outputs})
add_dependencies(markora markora_help)
