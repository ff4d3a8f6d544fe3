# Turns a WOFF2 font into a TrueType file.
#   cmake -DTOOL=<woff2_decompress> -DSOURCE=<in.woff2> -DOUTPUT=<out.ttf> -P Woff2ToTtf.cmake
# woff2_decompress writes next to its input, so it works on a copy in a
# scratch folder beside the output.

get_filename_component(stem "${SOURCE}" NAME_WE)
set(work "${OUTPUT}.work")

file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
configure_file("${SOURCE}" "${work}/${stem}.woff2" COPYONLY)

execute_process(COMMAND "${TOOL}" "${work}/${stem}.woff2" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT EXISTS "${work}/${stem}.ttf")
    message(FATAL_ERROR "${TOOL} could not convert ${SOURCE}")
endif()

file(RENAME "${work}/${stem}.ttf" "${OUTPUT}")
file(REMOVE_RECURSE "${work}")
