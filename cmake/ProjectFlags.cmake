# Warnings for our own sources; the JUCE modules build without them.
add_library (project_warnings INTERFACE)
target_compile_options (project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Werror)

# Results must not depend on the optimiser: the engines' NaN checks and the
# measured decay tables rely on IEEE semantics and on no fused multiply-adds.
add_library (project_float INTERFACE)
target_compile_options (project_float INTERFACE -ffp-contract=off -fno-fast-math)
