# Makes the Quillark RunTime program (cmake -P): the self-extractor followed by a ZIP
# archive of bin/ (the programs an installed application runs) and lib/ (our libraries
# and the program's plug-ins), without debug information. It unpacks into the folder it
# is started in, which the setup bootstrap makes the installation folder, so that
# <folder>/<package>/Quillark finds <folder>/lib as it finds lib/ beside bin/ here.
# Variables: STUB, OUT, STAGE, BIN, LIB, PROGRAMS, PLUGINS (lists, "|"-separated).
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" PLUGINS "${PLUGINS}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/bin" "${STAGE}/lib/quillark")
foreach(program ${PROGRAMS})
  file(COPY "${BIN}/${program}" DESTINATION "${STAGE}/bin")
endforeach()
# Our libraries, not the test programs' own.
file(GLOB libraries "${LIB}/libqz_*.so")
list(FILTER libraries EXCLUDE REGEX "libqz_test|libqz_.*_tests?\\.so$")
file(COPY ${libraries} DESTINATION "${STAGE}/lib")
foreach(plugin ${PLUGINS})
  file(COPY "${plugin}" DESTINATION "${STAGE}/lib/quillark")
endforeach()
if(EXISTS "${LIB}/quillark/dbother.udl")
  file(COPY "${LIB}/quillark/dbother.udl" DESTINATION "${STAGE}/lib/quillark")
endif()
find_program(STRIP_PROGRAM strip)
if(STRIP_PROGRAM)
  file(GLOB_RECURSE elves "${STAGE}/bin/*" "${STAGE}/lib/*.so")
  execute_process(COMMAND "${STRIP_PROGRAM}" --strip-debug ${elves} RESULT_VARIABLE stripped)
endif()
file(WRITE "${STAGE}/sfx.ini"
  "[Options]\r\nDefaultDir=.\\\r\nPromptDir=0\r\nRun=\r\nExtractAll=1\r\nDoneBox=0\r\nTitle=Quillark RunTime\r\nCaption=\r\n")
file(REMOVE "${OUT}.zip")
execute_process(COMMAND zip -q -r -X "${OUT}.zip" sfx.ini bin lib WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "zip could not pack the RunTime (${zipped}): is the Debian package zip installed?")
endif()
execute_process(COMMAND cat "${STUB}" "${OUT}.zip" OUTPUT_FILE "${OUT}.part" RESULT_VARIABLE joined)
if(NOT joined EQUAL 0)
  message(FATAL_ERROR "the RunTime program could not be written")
endif()
file(CHMOD "${OUT}.part" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${OUT}.part" "${OUT}")
file(REMOVE "${OUT}.zip")
file(REMOVE_RECURSE "${STAGE}")
