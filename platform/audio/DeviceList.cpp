#include "platform/audio/DeviceList.h"

#include <algorithm>

namespace audio {

namespace {

void addInputsOf(const ServerSource& s, std::vector<InputEntry>& inputs)
{
    if (s.monitor) {
        inputs.push_back({s.description, s.name, {}, itWave});
        return;
    }
    if (s.ports.empty()) {
        inputs.push_back({s.description, s.name, {}, itUndefined});
        return;
    }
    for (const ServerPort& p : s.ports)
        inputs.push_back({p.description, s.name, p.name, p.type});
}

// Sources first, monitors after them, each in the server's order.
template <typename Pred>
void addSources(const ServerSnapshot& snap, Pred belongs, std::vector<InputEntry>& inputs)
{
    for (bool monitors : {false, true})
        for (const ServerSource& s : snap.sources)
            if (belongs(s) && s.monitor == monitors)
                addInputsOf(s, inputs);
}

// Two inputs of one name (two null sinks' monitors) are told apart by the server's names.
void makeNamesDistinct(std::vector<InputEntry>& inputs)
{
    for (InputEntry& in : inputs) {
        const auto same = std::count_if(inputs.begin(), inputs.end(), [&](const InputEntry& o) { return o.name == in.name; });
        if (same < 2)
            continue;
        const QString name = in.name;
        for (InputEntry& o : inputs)
            if (o.name == name)
                o.name += QStringLiteral(" (") + QString::fromUtf8(o.port.isEmpty() ? o.source : o.source + ':' + o.port) +
                          QLatin1Char(')');
    }
}

} // namespace

std::vector<DeviceEntry> devicesOf(const ServerSnapshot& snap)
{
    std::vector<DeviceEntry> devices;
    std::uint32_t defaultCard = kNoCard;
    for (const ServerSource& s : snap.sources)
        if (s.name == snap.defaultSource)
            defaultCard = s.card;
    auto addCard = [&](const ServerCard& card) {
        DeviceEntry d{card.name, card.description, {}};
        addSources(snap, [&](const ServerSource& s) { return s.card == card.index; }, d.inputs);
        if (!d.inputs.empty())
            devices.push_back(std::move(d));
    };
    for (const ServerCard& card : snap.cards)
        if (card.index == defaultCard)
            addCard(card);
    for (const ServerCard& card : snap.cards)
        if (card.index != defaultCard)
            addCard(card);
    DeviceEntry loose{{}, QStringLiteral("Virtual inputs"), {}};
    addSources(
        snap,
        [&](const ServerSource& s) {
            return std::none_of(snap.cards.begin(), snap.cards.end(), [&](const ServerCard& c) { return c.index == s.card; });
        },
        loose.inputs);
    if (!loose.inputs.empty())
        devices.push_back(std::move(loose));
    for (DeviceEntry& d : devices)
        makeNamesDistinct(d.inputs);
    return devices;
}

} // namespace audio
