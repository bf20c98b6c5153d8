#pragma once
// What the three information dialogs share: the file-name label, number and length texts,
// and enabling a group of edits.
#include <QLabel>
#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>

class QBoxLayout;
class QDialog;
class QGroupBox;
class QHBoxLayout;

namespace audiotags {

// "#,#": the whole number with the locale's thousands separators.
QString GroupedNumber(std::int64_t value);
// "Length: " + minutes and seconds, without a leading "0" ("1:15", "12:34", "61:40").
QString LengthText(double seconds);
// The track text as a number; 0 when it is none ("5/12", "x") or lies outside 0..limit.
std::uint32_t TrackOf(const QString& text, std::uint32_t limit);
void SetControlsEnabled(const QList<QWidget*>& controls, bool enabled);
// Whether the tags can be written into the file; when not, a box over dialog says so and why,
// and the dialog stays open with what was typed.
bool TagsWritable(QDialog& dialog, const QString& fileName);

// A control named as the code and the tests find it.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

class TFileNameLabel;
// The frame each dialog has: its name and caption, the file-name label on top and, below it,
// the row the dialog's columns go into.
QHBoxLayout* BuildDialogFrame(QDialog& dialog, const char* name, const QString& caption, TFileNameLabel*& fileName);
// A group of stacked fact labels, made and named in the order given.
QGroupBox* BuildInfoGroup(QWidget* parent, const QString& caption, const char* name,
                          std::initializer_list<std::pair<QLabel**, const char*>> labels);

// Shows a file name shortened to its own width (leading folders become "..."), again on
// every resize; the whole name is its tooltip.
class TFileNameLabel final : public QLabel
{
public:
    explicit TFileNameLabel(QWidget* parent = nullptr);
    void SetFileName(const QString& fileName);
    const QString& FileName() const { return FFileName; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void shorten();
    QString FFileName;
};

} // namespace audiotags
