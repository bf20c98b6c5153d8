#include "recorder/DialogControls.h"

#include "recorder/core/RuleName.h"

namespace recorder {

void TDropDownCombo::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

QString ChangeFileExt(const QString& name, const QString& extension)
{
    const QString ext = ExtensionOf(name);
    return name.left(name.size() - ext.size()) + extension;
}

int LeadingNumber(const QString& text, int fallback)
{
    int end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const int value = text.left(end).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace recorder
