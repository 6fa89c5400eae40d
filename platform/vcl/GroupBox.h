#pragma once
// A frame around controls, with an optional caption in its top edge. The controls inside are
// placed relative to the frame's top left corner.
#include <QGroupBox>
#include <QString>

class TGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};
