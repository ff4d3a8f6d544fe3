# brimlet_library(<name> <glob> LINKS <targets...>)
# A static library of every .cpp matching the glob; an interface library while
# the folder has headers only, so the dependants need not change later.
function(brimlet_library name pattern)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${pattern})
    if(sources)
        add_library(${name} STATIC ${sources})
        # Hidden, the code cannot be replaced by another library's at load
        # time, so the compiler may inline calls within it: the plug-in
        # exports only its format entry points anyway.
        set_target_properties(${name} PROPERTIES
            VISIBILITY_INLINES_HIDDEN TRUE
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden)
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
endfunction()
