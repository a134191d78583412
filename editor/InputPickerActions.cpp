/*
 * Keeps one function-local set of actions, built on the first call.
 */
#include "editor/InputPickerActions.h"

namespace reverb
{
InputPickerActions& InputPickerActions::installed()
{
    static InputPickerActions actions;
    return actions;
}
} // namespace reverb
