#pragma once
// Stateless helpers of the menu and toolbar code: the list sort whose tie order decides
// where toolbars end up, rounding, and caption text with accelerator marks.
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace toolbar {

// Sorts in place by quicksort with the middle element as pivot, indexes moving inward,
// recursion on the left part and iteration on the right. Not stable: entries that compare
// equal end in the order this exact procedure leaves them, which callers rely on.
template <typename T, typename Compare>
void ListSortEx(std::vector<T>& list, Compare compare)
{
    if (list.size() < 2)
        return;
    auto sort = [&](auto& self, int left, int right) -> void {
        do {
            int i = left, j = right;
            const T pivot = list[std::size_t((left + right) >> 1)];
            do {
                while (compare(list[std::size_t(i)], pivot) < 0)
                    ++i;
                while (compare(list[std::size_t(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(list[std::size_t(i)], list[std::size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (left < j)
                self(self, left, j);
            left = i;
        } while (left < right);
    };
    sort(sort, 0, int(list.size()) - 1);
}

// a / b, rounded away from zero when there is a remainder.
int DivRoundUp(int a, int b);
inline int MinInt(int a, int b) { return a < b ? a : b; }

// Removes every single "&"; "&&" leaves one "&".
QString StripAccelChars(const QString& text);
// Doubles every "&".
QString EscapeAmpersands(const QString& text);
// Removes one trailing ":", else one trailing "...".
QString StripTrailingPunctuation(const QString& text);
// The character after the last single "&" (a surrogate pair stays whole), empty for none.
QString GetAccelChar(const QString& caption);
// Where that character starts in the caption, -1 for none.
int AccelCharIndex(const QString& caption);

// The menu show delay from its stored text: missing 400, not a number 0, negative 0.
int ParseMenuShowDelay(const std::optional<QString>& stored);

} // namespace toolbar
