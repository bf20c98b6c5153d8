#pragma once
// Controls the editor's dialogs share: an up-down whose box shows its number and, focused, takes
// typed numbers and Up/Down; a track bar whose hint is its position; the OK/Cancel row.
#include <QSlider>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;
class QSpinBox;

namespace editor {

class TUpDown final : public QWidget {
public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Position() const;
    // Clamps to the range, as the control's position does.
    void SetPosition(int value);
    void SetRange(int minimum, int maximum);
    int Min() const;
    int Max() const;
    // Increment of one click (1 unless a dialog says otherwise).
    void SetIncrement(int step);

    QSpinBox* UpDown = nullptr;
    // After every change of the position, also programmatic ones.
    std::function<void(int)> OnChange;
};

class TTrackBar final : public QSlider {
public:
    explicit TTrackBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    // The hint shows position / divisor as a general number (1: the position itself).
    void SetHintDivisor(int divisor);
    void SetFrequency(int ticks) { setTickInterval(ticks); }

private:
    void UpdateHint();
    int FDivisor = 1;
};

// An OK and a Cancel button at the right of a new row of the layout.
struct TButtonRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
TButtonRow AddButtonRow(QBoxLayout* layout, const QString& okCaption, const QString& cancelCaption);

} // namespace editor
