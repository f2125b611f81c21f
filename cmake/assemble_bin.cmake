# Completes the program directory BIN from the sources in SRC.
# Default settings files are copied only when absent, so that a user's edits
# survive a rebuild; the packer kit is refreshed every time.
file(MAKE_DIRECTORY ${BIN})
foreach(f ZORBEL.CFG ZORBEL.DRV)
  if(NOT EXISTS ${BIN}/${f})
    file(COPY ${SRC}/dist/${f} DESTINATION ${BIN})
  endif()
endforeach()
file(GLOB kit ${SRC}/packers/*)
file(MAKE_DIRECTORY ${BIN}/packers)
foreach(k IN LISTS kit)
  file(COPY ${k} DESTINATION ${BIN}/packers
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
# Drive A: of the shipped bindings: the folder A and an unformatted image.
file(MAKE_DIRECTORY ${BIN}/A)
if(NOT EXISTS ${BIN}/A.IMG)
  execute_process(COMMAND truncate -s 1474560 ${BIN}/A.IMG)
endif()
