# vantorin_windows_resources(<executable>): compiles the version resource, the manifest (asInvoker,
# Common Controls 6) and the icon group 32512 into a Windows executable with windres, and checks
# them in the built file.
enable_language(RC)

function(vantorin_windows_resources program)
  set(config_dir ${PROJECT_SOURCE_DIR}/installer/src/config)
  set(icon_file ${PROJECT_SOURCE_DIR}/icons/icon.ico)
  set(manifest_file ${config_dir}/resources/setup.manifest)
  set(major ${PROJECT_VERSION_MAJOR})
  set(minor ${PROJECT_VERSION_MINOR})
  set(patch ${PROJECT_VERSION_PATCH})
  set(version ${PROJECT_VERSION})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  configure_file(${config_dir}/resources/setup.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icon_file};${manifest_file}")
  add_test(NAME config_windows_resources_${program}
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/windows/check-resources.py
                   $<TARGET_FILE:${program}> ${icon_file} ${PROJECT_VERSION})
endfunction()
