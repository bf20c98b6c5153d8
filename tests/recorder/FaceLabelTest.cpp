// The face's counting labels paint their texts unshaped: each text they show must look as the
// shaped text would.
#include "tests/recorder/MainWindowTestSupport.h"

#include <QPainter>

using namespace recorder;

namespace {

QImage painted(QWidget& w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST_F(MainWindow, TheTimeAndSizeLookAsShapedText)
{
    // The texts as the engine writes them: bytes, kilobytes, megabytes and the running time.
    const QStringList texts{QStringLiteral("0 Bytes"),  QStringLiteral("812Bytes"), QStringLiteral("109KB"),
                            QStringLiteral("1023KB"),   QStringLiteral("9.87MB"),   QStringLiteral("1024MB"),
                            QStringLiteral("00:00:00"), QStringLiteral("00:00:07"), QStringLiteral("01:47:11"),
                            QStringLiteral("99:59:59"), QStringLiteral("100:00:00")};
    for (TFaceLabel* label : {window->lsize, window->ltime}) {
        const QFont unshaped = label->font();
        ASSERT_TRUE(unshaped.styleStrategy() & QFont::PreferNoShaping) << label->objectName().toStdString();
        QFont shaped = unshaped;
        shaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() & ~QFont::PreferNoShaping));
        for (const QString& text : texts) {
            label->setText(text);
            label->setFont(unshaped);
            const QImage shown = painted(*label);
            label->setFont(shaped);
            const QImage expected = painted(*label);
            EXPECT_EQ(shown, expected) << label->objectName().toStdString() << " showing \"" << text.toStdString() << "\"";
        }
        label->setFont(unshaped);
    }
}
