/*
 * Keeps a rich-text QLabel in step with its list of lines: every change to HTMLText, the link
 * colour or AutoSizing rebuilds the HTML through RenderedHtml and sets it again. Anchor clicks,
 * real ones or those from ClickAnchor, reach OnAnchorClick through linkActivated.
 */
#include "vcl/HTMLabel.h"

#include <QRegularExpression>

void THTMLStrings::Changed() { label_->Render(); }

THTMLabel::THTMLabel(QWidget* parent) : QLabel(parent), HTMLText(new THTMLStrings(this))
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // Qt never opens a link here; a click only raises OnAnchorClick.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLabel::linkActivated, this,
            [this](const QString& href) { emit OnAnchorClick(this, href.toStdString()); });
    // The hovered href becomes the tooltip only while AnchorHint is on.
    connect(this, &QLabel::linkHovered, this, [this](const QString& href) {
        if (anchorHint_)
            setToolTip(href);
    });
}

THTMLabel::~THTMLabel() { delete HTMLText; }

QString THTMLabel::HTMLTextString() const { return QString::fromStdString(HTMLText->Text()); }

void THTMLabel::SetHTMLTextString(const QString& text) { HTMLText->SetText(text.toStdString()); }

void THTMLabel::SetAutoSizing(bool on)
{
    autoSizing_ = on;
    Render();
}

void THTMLabel::SetVAlignment(const QString& value)
{
    // An unknown value throws before anything changes, so the old alignment stays.
    Qt::Alignment v;
    if (value == QLatin1String("tvaTop"))
        v = Qt::AlignTop;
    else if (value == QLatin1String("tvaCenter"))
        v = Qt::AlignVCenter;
    else if (value == QLatin1String("tvaBottom"))
        v = Qt::AlignBottom;
    else
        throw Exception("Ungültiger Wert '" + value.toStdString() + "' für VAlignment");
    vAlignment_ = value;
    setAlignment(Qt::AlignLeft | v);
}

void THTMLabel::SetURLColor(const QVariant& color)
{
    urlColor_ = VariantToColor(color);
    Render();
}

void THTMLabel::ClickAnchor(const std::string& href) { emit linkActivated(QString::fromStdString(href)); }

QString THTMLabel::RenderedHtml() const
{
    QString html;
    for (int i = 0; i < HTMLText->Count(); ++i) {
        // Lines are joined with newlines, which rich text treats as spaces; a visible break needs
        // <BR> or <P>.
        if (i)
            html += QLatin1Char('\n');
        html += QString::fromStdString(HTMLText->Strings(i));
    }
    // Pictures come from image lists the label is never given: an image tag draws nothing.
    static const QRegularExpression img(QStringLiteral("<\\s*/?\\s*img\\b[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Removes both opening and closing image tags, in any letter case.
    html.remove(img);
    // Anchors in the label's link colour; a paragraph only starts a line of its own alignment,
    // with no space above or below it.
    return QStringLiteral("<style>a { color: %1; } p { margin-top: 0px; margin-bottom: 0px; }</style>")
               .arg(urlColor_.name()) +
           html;
}

void THTMLabel::Render()
{
    setText(RenderedHtml());
    // With AutoSizing on, the label's size follows each new text.
    if (autoSizing_)
        adjustSize();
}
