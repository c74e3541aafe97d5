# Resources of the Windows programs: a version resource, which the version
# labels read back from the program's own file, and the application manifest.
if(WIN32)
  enable_language(RC)
endif()
set(KV_WINDOWS_RESOURCE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR}/windows)

# kv_windows_resources(TARGET DESCRIPTION): on Windows, gives the program
# TARGET its resources, with DESCRIPTION (Italian, what the program does) as
# the description Explorer shows; elsewhere nothing.
function(kv_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(KV_PROGRAM_NAME ${output_name})
  set(KV_PROGRAM_DESCRIPTION "${description}")
  set(KV_PROGRAM_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${KV_WINDOWS_RESOURCE_TEMPLATES}/program.manifest.in ${KV_PROGRAM_MANIFEST} @ONLY)
  configure_file(${KV_WINDOWS_RESOURCE_TEMPLATES}/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  # The script includes the generated app_version.h and the manifest.
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${CMAKE_BINARY_DIR}/generated/app_version.h ${KV_PROGRAM_MANIFEST})
endfunction()
