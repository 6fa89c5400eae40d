#pragma once
// The speech balloon: a frameless, translucent, always-on-top window with the text being spoken,
// placed above its character (below it when there is no room above).
#include <QPainterPath>
#include <QWidget>

class SpeechBalloon : public QWidget {
public:
    SpeechBalloon();
    void SetText(const QString& text);
    QString Text() const { return text_; }
    // Places the balloon at the character's window rectangle (screen pixels).
    void PlaceAt(const QRect& character);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;
    QPainterPath Shape() const;
    QString text_;
    bool below_ = false;
};
