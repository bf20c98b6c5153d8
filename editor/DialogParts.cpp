#include "editor/DialogParts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

namespace editor {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    UpDown = new QSpinBox(this);
    UpDown->setAlignment(Qt::AlignRight);
    // A number typed out of range becomes the nearest end, not the value before.
    UpDown->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    UpDown->setMinimumWidth(76);
    setFocusProxy(UpDown);
    row->addWidget(UpDown);
    row->addStretch();
    connect(UpDown, &QSpinBox::valueChanged, this, [this](int v) {
        if (OnChange)
            OnChange(v);
    });
}

int TUpDown::Position() const { return UpDown->value(); }
void TUpDown::SetPosition(int value) { UpDown->setValue(value); }
void TUpDown::SetIncrement(int step) { UpDown->setSingleStep(step); }
int TUpDown::Min() const { return UpDown->minimum(); }
int TUpDown::Max() const { return UpDown->maximum(); }

void TUpDown::SetRange(int minimum, int maximum)
{
    UpDown->setRange(minimum, maximum);
}

TTrackBar::TTrackBar(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setTickPosition(orientation == Qt::Horizontal ? QSlider::TicksBelow : QSlider::TicksRight);
    connect(this, &QSlider::valueChanged, this, [this] { UpdateHint(); });
    UpdateHint();
}

void TTrackBar::SetHintDivisor(int divisor)
{
    FDivisor = qMax(1, divisor);
    UpdateHint();
}

void TTrackBar::UpdateHint()
{
    setToolTip(FDivisor == 1 ? QString::number(value()) : QString::number(value() / double(FDivisor), 'g', 15));
}

TButtonRow AddButtonRow(QBoxLayout* layout, const QString& okCaption, const QString& cancelCaption)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    TButtonRow buttons;
    QWidget* owner = layout->parentWidget();
    buttons.ok = new QPushButton(okCaption, owner);
    buttons.ok->setObjectName(QStringLiteral("Button1"));
    buttons.ok->setDefault(true);
    row->addWidget(buttons.ok);
    if (!cancelCaption.isEmpty()) {
        buttons.cancel = new QPushButton(cancelCaption, owner);
        buttons.cancel->setObjectName(QStringLiteral("Button2"));
        row->addWidget(buttons.cancel);
    }
    layout->addLayout(row);
    return buttons;
}

} // namespace editor
