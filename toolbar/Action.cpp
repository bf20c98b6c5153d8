#include "toolbar/Action.h"

#include <algorithm>

namespace toolbar {

TTBAction::~TTBAction() = default;

bool TTBAction::Execute()
{
    if (!OnExecute.Assigned())
        return false;
    OnExecute(this);
    return true;
}

int TTBAction::addListener(Listener l)
{
    FListeners.emplace_back(FNextId, std::move(l));
    return FNextId++;
}

void TTBAction::removeListener(int id)
{
    FListeners.erase(std::remove_if(FListeners.begin(), FListeners.end(), [id](const auto& e) { return e.first == id; }),
                     FListeners.end());
}

void TTBAction::changed()
{
    const auto listeners = FListeners;
    for (const auto& [id, l] : listeners)
        l(this);
}

} // namespace toolbar
