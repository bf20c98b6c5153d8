#pragma once
// The picture system: picture classes of the graphic family, registered by file
// extension with a description, so that a picture file loads through its class.
#include "platform/gui/core/Rect.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace gui
{

class Canvas;

// What the picture system knows of a picture. Loading and saving raise gui::Exception.
class TGraphic
{
public:
    virtual ~TGraphic() = default;
    virtual void Draw(Canvas& canvas, const TRect& rect) const = 0;
    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool GetTransparent() const = 0;
    virtual void LoadFromFile(const QString& path) = 0;
    virtual void SaveToFile(const QString& path) = 0;
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct PictureFormat {
    QString extension; // without the dot, compared without regard to case
    QString description;
    TGraphicFactory factory;
};

// A later registration of the same extension replaces the earlier one.
void registerPictureFormat(const QString& extension, const QString& description, TGraphicFactory factory);
void unregisterPictureFormat(const QString& extension);
QList<PictureFormat> pictureFormats();
// A new empty picture of the class registered for the extension; nullptr when none is.
std::unique_ptr<TGraphic> createPicture(const QString& extension);
// Loads a file through the class registered for its extension; nullptr when none is.
// Raises what the class raises.
std::unique_ptr<TGraphic> loadPicture(const QString& path);

// A control that shows a picture at the picture's own size, drawn by the picture's class
// over the control's colour, so that its transparent parts show the form behind.
class TImage final : public QWidget
{
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // Loads through the class registered for the extension. When none is, or the class
    // raises, the control stays empty and this answers false.
    bool LoadPicture(const QString& path);
    const TGraphic* Picture() const { return FPicture.get(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TGraphic> FPicture;
};

} // namespace gui
