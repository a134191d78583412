#pragma once

namespace reverb
{
/** Lends the editor the standalone application's input picker (reverb::InputPickerActions). Called once
    by the application at start-up, before any editor is made. Message thread. */
void installInputPicker();
} // namespace reverb
