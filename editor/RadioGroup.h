#pragma once
// A framed group of radio buttons with one chosen item (ItemIndex), as the dialogs use it.
#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;

namespace editor {

class TRadioGroup final : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;
    // -1 chooses no item.
    void SetItemIndex(int index);
    QString ItemText() const;
    int Count() const { return int(FItems.size()); }
    // After another item became the chosen one, also when set by code.
    std::function<void()> OnClick;

private:
    QStringList FItems;
    QButtonGroup* FGroup = nullptr;
};

} // namespace editor
