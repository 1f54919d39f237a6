# The record of what an install put under its prefix, kept in the prefix
# itself (share/quivora/shipped/installed-files.sha256, in sha256sum's
# format, paths without DESTDIR), so that every later install or uninstall of
# that prefix knows which files are the program's and which the user changed:
#
#   quivora_install_check(RECORD)   before anything is installed: stops the
#                                   install if a file it recorded was changed
#   quivora_install_record(RECORD)  after: records every file installed, and
#                                   the unchanged ones of an earlier install
#   cmake -DPREFIX=... [-DDATADIR=share] -P install_record.cmake
#                                   uninstalls: removes what the record names,
#                                   keeping each file changed since, then the
#                                   record and the program's emptied folders
#
# DESTDIR (from the environment) is honoured throughout.

# The record's entries as two lists of the same length.
function(quivora_read_record file out_paths out_hashes)
  set(paths "")
  set(hashes "")
  file(STRINGS "${file}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9a-f]+)  (/.*)$")
      list(APPEND hashes "${CMAKE_MATCH_1}")
      list(APPEND paths "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out_paths} "${paths}" PARENT_SCOPE)
  set(${out_hashes} "${hashes}" PARENT_SCOPE)
endfunction()

# The recorded files that are still there but hold other bytes than the
# install wrote: the user's now.
function(quivora_changed_files record out_changed)
  set(changed "")
  set(root "$ENV{DESTDIR}")
  if(EXISTS "${root}${record}")
    quivora_read_record("${root}${record}" paths hashes)
    foreach(path hash IN ZIP_LISTS paths hashes)
      if(EXISTS "${root}${path}" AND NOT IS_DIRECTORY "${root}${path}")
        file(SHA256 "${root}${path}" now)
        if(NOT now STREQUAL hash)
          list(APPEND changed "${root}${path}")
        endif()
      endif()
    endforeach()
  endif()
  set(${out_changed} "${changed}" PARENT_SCOPE)
endfunction()

function(quivora_install_check record)
  quivora_changed_files("${record}" changed)
  if(changed)
    list(JOIN changed "\n  " shown)
    message(FATAL_ERROR "Changed since it was installed, so not replaced:\n  ${shown}\n"
            "Move it elsewhere (or delete it) and install again; nothing was installed.")
  endif()
endfunction()

function(quivora_install_record record)
  set(root "$ENV{DESTDIR}")
  set(installed ${CMAKE_INSTALL_MANIFEST_FILES})
  list(REMOVE_DUPLICATES installed)
  set(lines "")
  foreach(path IN LISTS installed)
    file(SHA256 "${root}${path}" hash)
    string(APPEND lines "${hash}  ${path}\n")
  endforeach()
  # A file an earlier install put there and this one did not (a name since
  # dropped) stays recorded while it is unchanged, so that uninstall takes it.
  if(EXISTS "${root}${record}")
    quivora_read_record("${root}${record}" paths hashes)
    foreach(path hash IN ZIP_LISTS paths hashes)
      list(FIND installed "${path}" again)
      if(again EQUAL -1 AND EXISTS "${root}${path}")
        file(SHA256 "${root}${path}" now)
        if(now STREQUAL hash)
          string(APPEND lines "${hash}  ${path}\n")
        endif()
      endif()
    endforeach()
  endif()
  file(WRITE "${root}${record}" "${lines}")
  message(STATUS "Recorded: ${root}${record}")
endfunction()

# Removes dir if it is one of the program's own folders (named quivora, or
# the shipped folder inside one) and empty, then its parent the same way.
function(quivora_remove_own_folder dir)
  get_filename_component(name "${dir}" NAME)
  get_filename_component(parent "${dir}" DIRECTORY)
  get_filename_component(parent_name "${parent}" NAME)
  if(NOT (name STREQUAL "quivora" OR (name STREQUAL "shipped" AND parent_name STREQUAL "quivora")))
    return()
  endif()
  file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
    quivora_remove_own_folder("${parent}")
  endif()
endfunction()

function(quivora_uninstall prefix datadir)
  set(root "$ENV{DESTDIR}")
  set(record "${prefix}/${datadir}/quivora/shipped/installed-files.sha256")
  if(NOT EXISTS "${root}${record}")
    message(FATAL_ERROR "${root}${record} is missing: nothing was installed under ${prefix} by 'make install'")
  endif()
  quivora_read_record("${root}${record}" paths hashes)
  set(folders "")
  foreach(path hash IN ZIP_LISTS paths hashes)
    if(NOT EXISTS "${root}${path}" OR IS_DIRECTORY "${root}${path}")
      continue()
    endif()
    file(SHA256 "${root}${path}" now)
    if(now STREQUAL hash)
      file(REMOVE "${root}${path}")
      message(STATUS "Removed: ${root}${path}")
      get_filename_component(folder "${root}${path}" DIRECTORY)
      list(APPEND folders "${folder}")
    else()
      message(STATUS "Kept (changed since it was installed): ${root}${path}")
    endif()
  endforeach()
  file(REMOVE "${root}${record}")
  list(APPEND folders "${root}${prefix}/${datadir}/quivora/shipped")
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    quivora_remove_own_folder("${folder}")
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
    message(FATAL_ERROR "usage: cmake -DPREFIX=DIR [-DDATADIR=share] -P install_record.cmake")
  endif()
  if(NOT DEFINED DATADIR)
    set(DATADIR share)
  endif()
  quivora_uninstall("${PREFIX}" "${DATADIR}")
endif()
