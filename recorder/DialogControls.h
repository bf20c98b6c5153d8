#pragma once
// The controls the recorder's dialogs are built from: the styled push button and check box,
// and small helpers the dialogs share.
#include "widgets/DxButtons.h"
#include "widgets/DxCheckCtrls.h"

#include <QComboBox>
#include <QString>

#include <functional>

namespace recorder {

using TdxButton = widgets::TdxButton;
using TdxCheckbox = widgets::TdxCheckbox;

// A styled button or check box with its caption, sized for it.
TdxButton* NewDxButton(const QString& caption, QWidget* parent);
TdxCheckbox* NewDxCheckbox(const QString& caption, QWidget* parent);

// A drop-down list that reports the opening of its list before it shows, so the items can
// be refreshed first.
class TDropDownCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
};

// Replaces the extension of a file name (everything from its last dot in the file part),
// or appends one when it has none.
QString ChangeFileExt(const QString& name, const QString& extension);

// The number at the start of a text ("128 kbps" gives 128); fallback when there is none.
int LeadingNumber(const QString& text, int fallback = 0);

} // namespace recorder
