#pragma once
// The picture `Bild` of the measuring window: a widget that shows a 24-bit
// bitmap at its own size, pixel for pixel. Everything drawn on the picture
// is drawn into that bitmap with exact colours and no smoothing, so the
// picture tools can read their marks back from its pixels.

#include <QImage>
#include <QWidget>

class TPictureCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TPictureCanvas(QWidget* parent = nullptr);

    // The bitmap (Format_BGR888). Call Changed() after drawing into it.
    QImage& Picture() { return picture; }
    const QImage& Picture() const { return picture; }
    // Gives the bitmap a new size; the pixels both sizes share are kept.
    void SetPictureSize(QSize size);
    // Fills the whole bitmap with one colour.
    void Fill(QRgb colour);
    // Shows the bitmap as it is now; the widget takes its size.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture;
};
