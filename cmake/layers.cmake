if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

# The program's layers, lowest first. Each folder's code may include headers of the folders
# listed for it and of no other; a project folder outside this table (tests, bench, fuzz)
# may include any of them.
#
#   data      files, their rules, the shared state and the drills' runs (Qt Core only)
#   platform  the desktop's services: dialogs, messages, sounds, clock, looks, layout
#   sound     the plugin that plays the sounds, loaded by platform in a thread of its own
#   widgets   the program's own widgets: board, file lists, results grid
#   windows   one folder each; a window opens only the dialogs that belong to it (chart is
#             the results window's chart, built as a plugin that only it loads)
#   app       the navigator that opens and closes the windows, start-up and main()
set(KANJI_LAYERS
  "data:"
  "handwriting:"
  "platform:data"
  "sound:platform"
  "widgets:data platform"
  "learners:data platform widgets"
  "problems:data platform widgets"
  "writing:data platform widgets handwriting"
  "reading:data platform widgets"
  "records:data platform widgets"
  "chart:data platform"
  "title:data platform widgets learners"
  "app:data platform widgets learners problems writing reading records title")

# The folders that `folder` may include, itself among them.
function(kanji_allowed_folders folder out)
  set(allowed ${folder})
  foreach(entry IN LISTS KANJI_LAYERS)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    if(name STREQUAL folder)
      list(LENGTH parts n)
      if(n GREATER 1)
        list(GET parts 1 below)
        string(REPLACE " " ";" below "${below}")
        list(APPEND allowed ${below})
      endif()
    endif()
  endforeach()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Every layer folder named in the table.
function(kanji_layer_folders out)
  set(folders)
  foreach(entry IN LISTS KANJI_LAYERS)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    list(APPEND folders ${name})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Checks every source of the layer folders under `root`: an include of a project folder that
# the table does not allow is an error naming the file, the line and the rule.
function(kanji_check_layers root)
  kanji_layer_folders(folders)
  set(errors)
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${root}/${folder})
      continue()
    endif()
    kanji_allowed_folders(${folder} allowed)
    file(GLOB_RECURSE sources ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
      file(READ ${source} content)
      string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/[^\n]*" lines "${content}")
      foreach(match IN LISTS lines)
        string(REGEX REPLACE "^\n" "" line "${match}")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" used "${line}")
        list(FIND folders ${used} is_layer)
        list(FIND allowed ${used} ok)
        if(is_layer GREATER -1 AND ok EQUAL -1)
          # The line's number: one more than the line ends before it.
          string(FIND "${content}" "${match}" at)
          string(SUBSTRING "${content}" 0 ${at} before)
          string(REGEX MATCHALL "\n" ends "${before}")
          list(LENGTH ends number)
          if(match MATCHES "^\n")
            math(EXPR number "${number} + 2")
          else()
            math(EXPR number "${number} + 1")
          endif()
          file(RELATIVE_PATH shown ${root} ${source})
          string(JOIN ", " may ${allowed})
          list(APPEND errors "${shown}:${number}: ${line}\n    ${folder}/ may include only ${may}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(errors)
    string(JOIN "\n" text ${errors})
    message(FATAL_ERROR "Includes against the layering of the program:\n${text}")
  endif()
endfunction()

# Run as a script (cmake -DROOT=… -P layers.cmake), the check fails a build whose sources were
# changed after configuring.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ROOT)
  kanji_check_layers(${ROOT})
endif()
