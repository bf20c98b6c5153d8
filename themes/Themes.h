#pragma once
// Start-up and shut-down of the themes, called by the program's main once the application
// object exists: the theme manager, the "Default" theme as the current one, the menu
// animation choice; shut-down in reverse.
namespace themes {

void initialize();
void shutdown();

} // namespace themes
