# Part of the install (see CMakeLists.txt): puts the sample data file at
# ${vexo_list} (${vexo_list_dir} under DESTDIR) unless a list that is not a
# sample is there already. A list is a sample when `vexo-mklst --check` calls
# it one ("...: voorbeeldlijst"); a list it rejects is no sample either.
set(vexo_install_sample TRUE)
if(EXISTS "${vexo_list}")
  # Vexo reads the file a link leads to; judge that one.
  file(REAL_PATH "${vexo_list}" vexo_list_target)
  execute_process(COMMAND "${vexo_mklst}" --check "${vexo_list_target}"
                  OUTPUT_VARIABLE vexo_check_output ERROR_VARIABLE vexo_check_output)
  if(NOT vexo_check_output MATCHES ": voorbeeldlijst\r?(\n|$)")
    set(vexo_install_sample FALSE)
  endif()
endif()

if(vexo_install_sample)
  # file(INSTALL) puts DESTDIR in front itself.
  get_filename_component(vexo_list_name "${vexo_list}" NAME)
  file(INSTALL "${vexo_sample}" DESTINATION "${vexo_list_dir}" RENAME "${vexo_list_name}")
else()
  message(STATUS "Kept: ${vexo_list} (not the sample list)")
endif()
