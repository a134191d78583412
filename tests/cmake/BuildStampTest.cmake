# The build stamp's generator on scratch trees: no checkout, a checkout clean and with changes, with and
# without SOURCE_DATE_EPOCH. Run as cmake -DSCRIPT=... -DSCRATCH=... -P BuildStampTest.cmake.

find_package (Git REQUIRED)
file (REMOVE_RECURSE "${SCRATCH}")
file (MAKE_DIRECTORY "${SCRATCH}/tree")
set (out "${SCRATCH}/BuildStamp.cpp")

# Runs the generator on the tree with SOURCE_DATE_EPOCH set to epoch, or unset when epoch is empty.
function (stamp epoch)
    if (epoch STREQUAL "")
        set (env --unset=SOURCE_DATE_EPOCH)
    else()
        set (env "SOURCE_DATE_EPOCH=${epoch}")
    endif()
    execute_process (COMMAND "${CMAKE_COMMAND}" -E env ${env} "${CMAKE_COMMAND}" "-DSOURCE_DIR=${SCRATCH}/tree"
        "-DOUTPUT=${out}" -P "${SCRIPT}" RESULT_VARIABLE failed)
    if (failed)
        message (FATAL_ERROR "the generator failed")
    endif()
endfunction()

function (expect what commit stamp dirty)
    file (READ "${out}" text)
    foreach (line "commit = \"${commit}\";" "stamp = ${stamp}LL;" "dirty = ${dirty};")
        string (FIND "${text}" "${line}" at)
        if (at EQUAL -1)
            message (FATAL_ERROR "${what}: no '${line}' in\n${text}")
        endif()
    endforeach()
endfunction()

function (git)
    execute_process (COMMAND "${GIT_EXECUTABLE}" -c user.name=Test -c user.email=test@example.invalid
        -c init.defaultBranch=main ${ARGN} WORKING_DIRECTORY "${SCRATCH}/tree" RESULT_VARIABLE failed
        OUTPUT_QUIET ERROR_QUIET)
    if (failed)
        message (FATAL_ERROR "git ${ARGN} failed")
    endif()
endfunction()

# 2026-12-06 13:54:41 UTC
set (epoch 1796565281)

# Not a checkout of its own (the scratch folder may well lie inside one).
stamp ("")
expect ("no checkout" "" 0 false)
stamp (${epoch})
expect ("no checkout, reproducible" "" 20261206135441 false)

file (WRITE "${SCRATCH}/tree/a.txt" "one\n")
git (init -q)
git (add a.txt)
git (commit -q -m first)
execute_process (COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD WORKING_DIRECTORY "${SCRATCH}/tree"
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE)
string (LENGTH "${head}" length)
if (length LESS 7)
    message (FATAL_ERROR "no commit made: '${head}'")
endif()

stamp (${epoch})
expect ("clean checkout" "${head}" 20261206135441 false)

file (WRITE "${SCRATCH}/tree/new.txt" "untracked\n")
stamp (${epoch})
expect ("untracked file" "${head}" 20261206135441 false)

file (WRITE "${SCRATCH}/tree/a.txt" "two\n")
stamp (${epoch})
expect ("changed tracked file" "${head}" 20261206135441 true)

# Without SOURCE_DATE_EPOCH a checkout's stamp is now, in UTC.
string (TIMESTAMP before "%Y%m%d%H%M%S" UTC)
stamp ("")
string (TIMESTAMP after "%Y%m%d%H%M%S" UTC)
file (READ "${out}" text)
string (REGEX MATCH "stamp = ([0-9]+)LL;" found "${text}")
if (CMAKE_MATCH_1 LESS before OR CMAKE_MATCH_1 GREATER after)
    message (FATAL_ERROR "build time ${CMAKE_MATCH_1} not within ${before} .. ${after}")
endif()

file (REMOVE_RECURSE "${SCRATCH}")
