# cmake -DSRC=file -DDST=file -P copy_if_missing.cmake
# Puts a default data file into the program folder only where the user has none yet, so
# that rebuilding never replaces the user's own settings, learners or results.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
