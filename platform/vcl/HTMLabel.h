#pragma once
// A label showing a small HTML dialect (<B>, <I>, <U>, <P align>, <FONT face size color>, <BR>,
// <A href>), with an event for clicks on its anchors.
#include "base/AnsiString.h"
#include "vcl/Classes.h"
#include "vcl/ColorNames.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QVariant>

#include <string>

class THTMLabel;

// The label's text as lines; every change shows the text anew.
class THTMLStrings : public TStrings {
public:
    explicit THTMLStrings(THTMLabel* label) : label_(label) {}

protected:
    void Changed() override;

private:
    THTMLabel* label_;
};

class THTMLabel : public QLabel {
    Q_OBJECT
    // Set from a form file: the text as one string (line breaks separate the lines).
    Q_PROPERTY(QString HTMLText READ HTMLTextString WRITE SetHTMLTextString)
    Q_PROPERTY(bool AutoSizing READ AutoSizing WRITE SetAutoSizing)
    // "tvaTop", "tvaCenter" or "tvaBottom".
    Q_PROPERTY(QString VAlignment READ VAlignment WRITE SetVAlignment)
    // Colours as a QColor or a name of the class library ("clBlue").
    Q_PROPERTY(QVariant URLColor READ URLColor WRITE SetURLColor)
    Q_PROPERTY(QVariant ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowOffset READ ShadowOffset WRITE SetShadowOffset)
    Q_PROPERTY(bool AnchorHint READ AnchorHint WRITE SetAnchorHint)
    Q_PROPERTY(bool AnchorHover READ AnchorHover WRITE SetAnchorHover)

public:
    explicit THTMLabel(QWidget* parent = nullptr);
    ~THTMLabel() override;

    // The text for code: HTMLText->Clear(); HTMLText->Add("...").
    THTMLStrings* const HTMLText;

    QString HTMLTextString() const;
    void SetHTMLTextString(const QString& text);

    bool AutoSizing() const { return autoSizing_; }
    void SetAutoSizing(bool on);
    QString VAlignment() const { return vAlignment_; }
    void SetVAlignment(const QString& value);
    QVariant URLColor() const { return QVariant::fromValue(urlColor_); }
    void SetURLColor(const QVariant& color);
    QVariant ShadowColor() const { return QVariant::fromValue(shadowColor_); }
    void SetShadowColor(const QVariant& color) { shadowColor_ = VariantToColor(color); }
    int ShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(int offset) { shadowOffset_ = offset; }
    bool AnchorHint() const { return anchorHint_; }
    void SetAnchorHint(bool on) { anchorHint_ = on; }
    bool AnchorHover() const { return anchorHover_; }
    void SetAnchorHover(bool on) { anchorHover_ = on; }

    // Acts as a click on the anchor with this href.
    void ClickAnchor(const std::string& href);

    // The HTML handed to the label's renderer (the lines joined, tags it does not draw removed).
    QString RenderedHtml() const;

signals:
    void OnAnchorClick(QObject* Sender, AnsiString Anchor);

private:
    friend class THTMLStrings;
    void Render();

    bool autoSizing_ = false;
    QString vAlignment_ = QStringLiteral("tvaTop");
    QColor urlColor_ = Qt::blue;
    QColor shadowColor_ = Qt::gray;
    int shadowOffset_ = 2;
    bool anchorHint_ = false;
    bool anchorHover_ = false;
};
