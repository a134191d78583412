# Warnings for our own sources; the JUCE modules build without them. They stop the developers' and CI's builds
# (test.sh turns REVERB_WERROR on) but never a user's: a newer compiler's new warning must not break a build.
option (REVERB_WERROR "Treat warnings in our own sources as errors" OFF)
add_library (project_warnings INTERFACE)
target_compile_options (project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual $<$<BOOL:${REVERB_WERROR}>:-Werror>)

# Results must not depend on the optimiser: the engines' NaN checks and the
# measured decay tables rely on IEEE semantics and on no fused multiply-adds.
add_library (project_float INTERFACE)
target_compile_options (project_float INTERFACE -ffp-contract=off -fno-fast-math)
