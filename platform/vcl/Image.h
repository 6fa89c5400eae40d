#pragma once
// A picture from the program's resources, drawn in the control's box.
#include <QPixmap>
#include <QString>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
    // The name of a picture resource (RegisterPictureResource); "" shows nothing.
    Q_PROPERTY(QString Picture READ Picture WRITE SetPicture)
    // The colour of the picture's bottom-left pixel lets the window show through.
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)

public:
    explicit TImage(QWidget* parent = nullptr);

    QString Picture() const { return picture_; }
    // Raises an Exception naming the resource when there is no picture of that name.
    void SetPicture(const QString& name);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    // The picture as it is drawn (with the transparent colour cleared when Transparent).
    QPixmap DrawnPixmap() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Prepare();

    QString picture_;
    QPixmap source_;
    QPixmap drawn_;
    bool transparent_ = false;
    bool center_ = false;
    bool stretch_ = false;
};
