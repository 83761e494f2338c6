# cmake -DMODE=fresh|over -DBUILD=<build dir> -DSOURCE=<source dir> -DEXECUTABLE=<built kanji3>
#       -DCHART_PLUGIN=<built kanji3_chart.so> -DWORK=<scratch dir>
#       [-DFIXTURES=<folder of a user's files>] [-DHANDWRITING_MODEL=<the built handwriting model>]
#       [-DSTROKE_ORDER_TABLE=<the built stroke-order table> -DSTROKE_ORDER_CREDIT=<its credit>]
#       -P install_test.cmake
#
# fresh: installs into an empty prefix and checks that the program folder holds exactly what
#        a first start needs, byte for byte, and the desktop entry and icon.
# over:  fills the program folder with a user's settings, results, learners and problem sets
#        first, installs over it, and checks that every one of those files is unchanged.

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# The bytes of a file as lower-case hex, "" when it is missing.
function(file_hex path out)
  if(EXISTS "${path}")
    file(READ "${path}" hex HEX)
  else()
    set(hex "")
  endif()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

function(expect_hex path expected what)
  file_hex("${path}" actual)
  if(NOT EXISTS "${path}")
    fail("${what}: ${path} is missing")
  elseif(NOT actual STREQUAL expected)
    fail("${what}: ${path} holds ${actual}, expected ${expected}")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

function(expect_same path reference what)
  file_hex("${reference}" expected)
  expect_hex("${path}" "${expected}" "${what}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(prefix "${WORK}/prefix")
set(app "${prefix}/kanji3")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${prefix}")

file(GLOB bundled RELATIVE "${SOURCE}/resources/sets" "${SOURCE}/resources/sets/*.ka3")
if(NOT bundled)
  fail("no bundled problem sets in ${SOURCE}/resources/sets")
endif()

if(MODE STREQUAL "over")
  file(GLOB user_files RELATIVE "${FIXTURES}" "${FIXTURES}/*")
  file(MAKE_DIRECTORY "${app}")
  foreach(name ${user_files})
    file(COPY_FILE "${FIXTURES}/${name}" "${app}/${name}")
  endforeach()
  list(FIND bundled "01がっこう.ka3" changed_set)
  list(FIND user_files "01がっこう.ka3" user_has_it)
  if(changed_set LESS 0 OR user_has_it LESS 0)
    fail("the fixture is meant to change the bundled set 01がっこう.ka3")
  endif()
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

expect_same("${app}/kanji3" "${EXECUTABLE}" "executable")
expect_same("${app}/kanji3_sound.so" "${BUILD}/app/kanji3_sound.so" "sound plugin")
# The executable links neither the sound libraries nor Qt Charts: only the plugins do.
find_program(objdump objdump)
if(objdump)
  execute_process(COMMAND ${objdump} -p "${app}/kanji3" OUTPUT_VARIABLE headers)
  if(headers MATCHES "NEEDED +((libQt6(Multimedia|Network|Charts|OpenGL)|libpulse)[-.a-z0-9]*)")
    fail("the executable links ${CMAKE_MATCH_1}")
  endif()
endif()
expect_same("${app}/kanji3_chart.so" "${CHART_PLUGIN}" "the chart's plugin")
foreach(name seikai.wav matigai.wav)
  expect_same("${app}/${name}" "${SOURCE}/resources/${name}" "sound")
endforeach()
# The handwriting model, when the program was built with recognition.
set(model_name "")
if(HANDWRITING_MODEL)
  get_filename_component(model_name "${HANDWRITING_MODEL}" NAME)
  expect_same("${app}/${model_name}" "${HANDWRITING_MODEL}" "handwriting model")
endif()
# The stroke-order table and its credit, when the program was built with them.
set(stroke_order_names "")
foreach(path IN ITEMS "${STROKE_ORDER_TABLE}" "${STROKE_ORDER_CREDIT}")
  if(path)
    get_filename_component(name "${path}" NAME)
    expect_same("${app}/${name}" "${path}" "stroke order")
    list(APPEND stroke_order_names "${name}")
  endif()
endforeach()

if(MODE STREQUAL "fresh")
  # "app_path","ＭＳ 明朝",#FALSE#,#FALSE# CR LF in code page 932
  expect_hex("${app}/yomisettei.dat"
    "226170705f70617468222c22826c82722096be92a9222c2346414c5345232c2346414c5345230d0a"
    "default settings")
  expect_hex("${app}/kanji23.dat" "300d0a" "results for everyone, no record")
  expect_hex("${app}/k3siyou.dat" "2030200d0a" "learner list, no learner")
  foreach(name ${bundled})
    expect_same("${app}/${name}" "${SOURCE}/resources/sets/${name}" "bundled set")
  endforeach()

  # Nothing else: no learner's results, no other set, no leftovers of the build.
  file(GLOB present RELATIVE "${app}" "${app}/*")
  set(wanted kanji3 kanji3_chart.so kanji3_sound.so seikai.wav matigai.wav yomisettei.dat kanji23.dat
      k3siyou.dat ${bundled} ${model_name} ${stroke_order_names})
  list(SORT present)
  list(SORT wanted)
  if(NOT present STREQUAL wanted)
    fail("the fresh program folder holds\n  ${present}\nexpected\n  ${wanted}")
  endif()

  set(entry "${prefix}/share/applications/org.kanjidrill.kanji3.desktop")
  if(NOT EXISTS "${entry}")
    fail("the desktop entry ${entry} is missing")
  else()
    file(STRINGS "${entry}" lines ENCODING UTF-8)
    foreach(line "[Desktop Entry]" "Type=Application" "Exec=\"${app}/kanji3\"" "Path=${app}"
                 "Icon=org.kanjidrill.kanji3")
      list(FIND lines "${line}" at)
      if(at LESS 0)
        fail("the desktop entry lacks the line ${line}")
      endif()
    endforeach()
    list(FILTER lines INCLUDE REGEX "^Categories=(.*;)?Education;")
    if(NOT lines)
      fail("the desktop entry is not in the category Education")
    endif()
  endif()
  expect_same("${prefix}/share/icons/hicolor/scalable/apps/org.kanjidrill.kanji3.svg"
              "${SOURCE}/resources/kanji3.svg" "icon")
  # The desktop's own validators pass the entry and the software centre's description with
  # no warning, where they are installed.
  find_program(desktop_validate desktop-file-validate)
  if(desktop_validate)
    execute_process(COMMAND ${desktop_validate} "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out)
      fail("desktop-file-validate: ${out}")
    endif()
  else()
    message(WARNING "desktop-file-validate not found (apt-get install desktop-file-utils)")
  endif()
  set(metainfo "${prefix}/share/metainfo/org.kanjidrill.kanji3.metainfo.xml")
  find_program(appstreamcli appstreamcli)
  if(NOT EXISTS "${metainfo}")
    fail("the AppStream description ${metainfo} is missing")
  elseif(appstreamcli)
    execute_process(COMMAND ${appstreamcli} validate --no-net --pedantic --no-color "${metainfo}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # Every finding, pedantic ones included, is a line starting with its level and a colon.
    if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EWIP]: ")
      fail("appstreamcli validate: ${out}")
    endif()
  else()
    message(WARNING "appstreamcli not found (apt-get install appstream)")
  endif()
else()
  foreach(name ${user_files})
    expect_same("${app}/${name}" "${FIXTURES}/${name}" "the user's file")
  endforeach()
  # The sets that the user did not have yet arrive.
  foreach(name ${bundled})
    list(FIND user_files "${name}" at)
    if(at LESS 0)
      expect_same("${app}/${name}" "${SOURCE}/resources/sets/${name}" "bundled set")
    endif()
  endforeach()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "install (${MODE}): all checks passed")
