#pragma once
#include "platform/gui/core/Event.h"

namespace widgets {
template <class... Args>
using Event = gui::Event<Args...>;
} // namespace widgets
