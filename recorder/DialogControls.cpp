#include "recorder/DialogControls.h"

#include "recorder/core/RuleName.h"

#include <QFontMetrics>

namespace recorder {

TdxButton* NewDxButton(const QString& caption, QWidget* parent)
{
    auto* b = new TdxButton(parent);
    b->setText(caption);
    return b;
}

TdxCheckbox* NewDxCheckbox(const QString& caption, QWidget* parent)
{
    auto* c = new TdxCheckbox(parent);
    c->setText(caption);
    // The box, its spacing and the caption, at least as high as the box.
    const QFontMetrics fm(c->font());
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    c->setMinimumSize(c->BoxSize() + c->Spacing() + fm.horizontalAdvance(plain) + 6,
                      std::max(c->BoxSize() + 4, fm.height() + 2));
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return c;
}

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
