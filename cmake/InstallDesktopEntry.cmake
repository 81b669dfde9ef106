# Runs at `cmake --install` (cmake/Install.cmake): writes the desktop entry with Exec naming the
# installed program, then, unless the files are staged for a package (DESTDIR), refreshes the
# MIME, application and icon databases under the prefix so the desktop knows the clip files at
# once, as packaging/install-desktop.sh does for ./run.
function(qb_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

qb_full_path(bindir "${QB_INSTALL_BINDIR}")
qb_full_path(datadir "${QB_INSTALL_DATADIR}")
set(program "${bindir}/quillbox")

# Exec holds the path as one quoted argument: inside the quotes \ " ` $ take a backslash, then
# every backslash is doubled (the entry's own string escaping), and a percent sign is written %%.
string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")

file(STRINGS "${QB_DESKTOP_ENTRY_SOURCE}" lines)
set(entry "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Exec=quillbox( .*)?$")
    set(line "Exec=\"${quoted}\"${CMAKE_MATCH_1}")
  endif()
  string(APPEND entry "${line}\n")
endforeach()

set(applications "$ENV{DESTDIR}${datadir}/applications")
set(target "${applications}/quillbox.desktop")
message(STATUS "Installing: ${target}")
file(MAKE_DIRECTORY "${applications}")
# Written beside its place and then moved there, so a desktop never reads half an entry.
file(WRITE "${target}.part" "${entry}")
file(RENAME "${target}.part" "${target}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(QB_UPDATE_MIME_DATABASE update-mime-database)
  if(QB_UPDATE_MIME_DATABASE)
    execute_process(COMMAND "${QB_UPDATE_MIME_DATABASE}" "${datadir}/mime" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(WARNING "update-mime-database ${datadir}/mime failed; the clip file types are known after the next login.")
    endif()
  endif()
  find_program(QB_UPDATE_DESKTOP_DATABASE update-desktop-database)
  if(QB_UPDATE_DESKTOP_DATABASE)
    execute_process(COMMAND "${QB_UPDATE_DESKTOP_DATABASE}" -q "${applications}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(WARNING "update-desktop-database ${applications} failed.")
    endif()
  endif()
  # An icon cache that is there already would hide the new icons until it is made again; where
  # there is none, the desktop reads the folders themselves.
  find_program(QB_GTK_UPDATE_ICON_CACHE gtk-update-icon-cache)
  if(QB_GTK_UPDATE_ICON_CACHE AND EXISTS "${datadir}/icons/hicolor/icon-theme.cache")
    execute_process(COMMAND "${QB_GTK_UPDATE_ICON_CACHE}" -q -t -f "${datadir}/icons/hicolor")
  endif()
endif()
