#include "tests/support/Window.h"

// The editor's window tests run whole and in any order: each one fails when it leaves a window, a menu, a dialog
// or a held key to the next.
namespace
{
[[maybe_unused]] const bool watched = (testing_support::failTestsThatLeaveThingsBehind(), true);
} // namespace
