#include "audioeditor/MarkerList.h"

namespace audioeditor {

MarkerList::MarkerList(std::function<std::int64_t()> limit) : FLimit(std::move(limit)) {}

void MarkerList::check(std::int64_t position, std::int64_t length) const
{
    if (position < 0 || length < 0 || (FLimit && position + length > FLimit()))
        throw gui::Exception(QStringLiteral("Marker outside the document"));
}

void MarkerList::notify()
{
    if (changed)
        changed();
}

void MarkerList::Add(std::int64_t position, std::int64_t length, const QString& label, const QString& note,
                     const QString& text, int, int, int, int)
{
    check(position, length);
    FItems.push_back(Marker{position, length, label, note, text});
    FCurrent = int(FItems.size());
    notify();
}

Marker& MarkerList::current()
{
    if (FCurrent < 1 || FCurrent > int(FItems.size()))
        throw gui::Exception(QStringLiteral("No marker selected"));
    return FItems[std::size_t(FCurrent - 1)];
}

const Marker& MarkerList::current() const { return const_cast<MarkerList*>(this)->current(); }

void MarkerList::Delete()
{
    current();
    FItems.erase(FItems.begin() + (FCurrent - 1));
    FCurrent = std::min(FCurrent, int(FItems.size()));
    notify();
}

int MarkerList::Count() const { return int(FItems.size()); }
int MarkerList::Current() const { return FCurrent; }

void MarkerList::SelectCue(int number)
{
    if (number < 1 || number > int(FItems.size()))
        throw gui::Exception(QStringLiteral("Marker %1 does not exist").arg(number));
    FCurrent = number;
}

std::int64_t MarkerList::Length() const { return current().length; }
void MarkerList::SetLength(std::int64_t frames)
{
    check(current().position, frames);
    current().length = frames;
    notify();
}
std::int64_t MarkerList::Position() const { return current().position; }
void MarkerList::SetPosition(std::int64_t frame)
{
    check(frame, current().length);
    current().position = frame;
    notify();
}
QString MarkerList::Label() const { return current().label; }
void MarkerList::SetLabel(const QString& value)
{
    current().label = value;
    notify();
}
QString MarkerList::Note() const { return current().note; }
void MarkerList::SetNote(const QString& value)
{
    current().note = value;
    notify();
}
QString MarkerList::Text() const { return current().text; }
void MarkerList::SetText(const QString& value)
{
    current().text = value;
    notify();
}

void MarkerList::assign(std::vector<Marker> items)
{
    FItems = std::move(items);
    FCurrent = FItems.empty() ? 0 : std::min(std::max(FCurrent, 1), int(FItems.size()));
    notify();
}

} // namespace audioeditor
