#pragma once
// The start-up and shut-down of the drag-and-drop units, in their fixed order: which clipboard
// format a data format tries first depends on the order of registration.

namespace dragdrop {

void initialize();
void shutdown();

}  // namespace dragdrop
