# windows_zip.cmake: cmake -DDIR=<folder> -DZIP=<file> -P windows_zip.cmake
# Zips the files of DIR, at the top of the archive, into ZIP; the text files
# a user reads on Windows get CRLF line ends first.
foreach(text README.txt LICENSE OGLET.INI)
  if(EXISTS ${DIR}/${text})
    file(READ ${DIR}/${text} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${DIR}/${text} "${content}")
  endif()
endforeach()
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${files}
                WORKING_DIRECTORY ${DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windows_zip: could not write ${ZIP}")
endif()
