# One library per source folder. The sources are the folder's own *.cpp files,
# so a new unit joins its library without a change here. A folder that holds no
# sources yet defines no library.
function(corvala_folder_library target)
  cmake_parse_arguments(ARG "" "DIR" "LINK;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  # AUTOMOC's incremental run does not notice a header that joins the glob:
  # when the list of files changes, drop its stamp so that it runs again.
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${listing})
    file(READ ${listing} previous)
  endif()
  if(NOT previous STREQUAL "${sources};${headers}")
    file(WRITE ${listing} "${sources};${headers}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# What the build lays into the program folder, one line per item in
# ${CORVALA_PROGRAM_FILES}: the kind ("program", "file" or "folder") and the
# path relative to the folder. Whoever copies the folder (the tests) takes
# these and nothing that a run of the program left there.
function(corvala_program_folder_items kind)
  foreach(item IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY CORVALA_PROGRAM_FOLDER_ITEMS "${kind} ${item}")
  endforeach()
endfunction()

# Writes ${CORVALA_PROGRAM_FILES}; called once every folder has added its items.
function(corvala_write_program_folder_items)
  get_property(items GLOBAL PROPERTY CORVALA_PROGRAM_FOLDER_ITEMS)
  list(SORT items)
  string(JOIN "\n" content ${items})
  file(GENERATE OUTPUT ${CORVALA_PROGRAM_FILES} CONTENT "${content}\n")
endfunction()

# Executables and the shared library go to the program folder.
function(corvala_into_program_folder target)
  corvala_program_folder_items(program "$<TARGET_FILE_NAME:${target}>")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CORVALA_PROGRAM_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${CORVALA_PROGRAM_DIR}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
endfunction()
