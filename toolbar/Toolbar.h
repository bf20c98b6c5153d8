#pragma once
// Start and end of the menu and toolbar code, for a program's main: the toolbar font and
// its refresh, the deferred-click receiver, the thread hooks and the keyboard-menu keys.
namespace toolbar {

void initialize();
void shutdown();

} // namespace toolbar
