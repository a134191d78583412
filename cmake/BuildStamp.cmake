# The build's identity from git, stamped at every build: the short commit, the UTC time as the digits
# YYYYMMDDhhmmss and whether tracked files had uncommitted changes. Outside a checkout the commit is empty
# and the time 0; SOURCE_DATE_EPOCH, when set, gives the time instead, so that builds can be reproduced.
#
# Included, it makes the library reverb_build_stamp (editor/BuildStamp.h); run with
# cmake -DSOURCE_DIR=... -DOUTPUT=... -P BuildStamp.cmake, it writes the source holding the three values,
# touching it only when they changed.

if (CMAKE_SCRIPT_MODE_FILE)
    set (commit "")
    set (dirty false)
    find_package (Git QUIET)
    if (GIT_FOUND)
        execute_process (COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel WORKING_DIRECTORY "${SOURCE_DIR}"
            OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A checkout of this project only: a source tree unpacked inside some other repository is no checkout.
        if (NOT failed)
            file (REAL_PATH "${top}" top)
            file (REAL_PATH "${SOURCE_DIR}" source)
            if (top STREQUAL source)
                execute_process (COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                # No optional locks: a build must not take the index lock from a git command running beside it.
                execute_process (COMMAND "${GIT_EXECUTABLE}" --no-optional-locks status --porcelain
                    --untracked-files=no WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                if (NOT changes STREQUAL "")
                    set (dirty true)
                endif()
            endif()
        endif()
    endif()

    # string (TIMESTAMP) itself reads SOURCE_DATE_EPOCH.
    set (stamp 0)
    if (NOT commit STREQUAL "" OR DEFINED ENV{SOURCE_DATE_EPOCH})
        string (TIMESTAMP stamp "%Y%m%d%H%M%S" UTC)
    endif()

    set (content "#include \"editor/BuildStamp.h\"

namespace reverb::build
{
const char* const commit = \"${commit}\";
const long long stamp = ${stamp}LL;
const bool dirty = ${dirty};
} // namespace reverb::build
")
    set (before "")
    if (EXISTS "${OUTPUT}")
        file (READ "${OUTPUT}" before)
    endif()
    if (NOT before STREQUAL content)
        file (WRITE "${OUTPUT}" "${content}")
    endif()
    return()
endif()

set (buildStampSource "${CMAKE_BINARY_DIR}/generated/BuildStamp.cpp")
# A target, not a command with an output: it runs at every build, and its byproduct keeps the library from
# being rebuilt when nothing changed.
add_custom_target (reverb_build_stamp_source
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DOUTPUT=${buildStampSource}"
            -P "${CMAKE_CURRENT_LIST_FILE}"
    BYPRODUCTS "${buildStampSource}"
    COMMENT "Stamping the build from git"
    VERBATIM)
add_library (reverb_build_stamp STATIC "${buildStampSource}")
add_dependencies (reverb_build_stamp reverb_build_stamp_source)
target_include_directories (reverb_build_stamp PUBLIC "${PROJECT_SOURCE_DIR}")
