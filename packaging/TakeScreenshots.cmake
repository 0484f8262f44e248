# Takes the AppStream screenshots with the host's own --screenshot: a fresh
# demo database in FOLDER, then the window of each company, without a display.
#   cmake -DHOST=... -DDB_TOOL=... -DFOLDER=... -DCOMPANIES=3,5 -P TakeScreenshots.cmake
#     ->  FOLDER/empresa-3.png, FOLDER/empresa-5.png

set(database ${FOLDER}/demo.sqlite)
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{ZELVAR_PASSWORD} zelvar-demo)
set(ENV{LANG} es_CO.UTF-8)

function(run_or_fail)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} falló (${status}):\n${errors}")
  endif()
endfunction()

run_or_fail(${DB_TOOL} --server ${database})
string(REPLACE "," ";" companies "${COMPANIES}")
foreach(company IN LISTS companies)
  run_or_fail(${HOST} --server ${database} --user demo --company ${company} --screenshot ${FOLDER}/empresa-${company}.png)
endforeach()
file(REMOVE ${database})
