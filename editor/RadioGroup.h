#pragma once
// A framed group of radio buttons with one chosen item (ItemIndex), as the dialogs use it.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace editor {

class TRadioGroup final : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QString ItemText() const;
    int Count() const { return int(FItems.size()); }

private:
    QStringList FItems;
    QButtonGroup* FGroup = nullptr;
};

} // namespace editor
