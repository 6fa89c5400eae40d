#pragma once
// The rich-edit control. It holds a document's text for code to take out; it draws nothing.
#include "base/AnsiString.h"
#include "vcl/Classes.h"

#include <QWidget>

class TRichEdit;

// The control's text as lines (its paragraphs).
class TRichEditStrings : public TStrings {
public:
    explicit TRichEditStrings(TRichEdit* edit) : edit_(edit) {}

    // Replaces the text by the file's. In rich-text mode a file in Rich Text Format is taken as
    // formatted text (its characters without the formatting codes); any other file, and every
    // file in plain-text mode, as plain text: UTF-16 (LE or BE) or UTF-8 when a byte order mark
    // says so, else UTF-8, or Windows-1252 where it is not valid UTF-8.
    // Raises EFOpenError (vcl/FileStreams.h) naming the file when it cannot be read; the text
    // is then left as it was.
    void LoadFromFile(const AnsiString& FileName);

protected:
    void Changed() override;

private:
    friend class TRichEdit;
    // Takes the lines from the control's text, without notifying it.
    void Refresh(const AnsiString& text);

    TRichEdit* edit_;
};

// Owned by a component (it deletes the control) and shown on its parent, a window or control.
// Visible from creation, as far as its parent is shown.
class TRichEdit : public QWidget, public TComponent {
    Q_OBJECT
public:
    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;

    TRichEditStrings* const Lines;

    QWidget* Parent() const { return parentWidget(); }
    void SetParent(QWidget* parent);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Whether Lines->LoadFromFile takes rich text as such (false, the default) or as plain text.
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool plain) { plainText_ = plain; }

    // The whole text: the paragraphs separated by "\r\n".
    AnsiString Text() const;

private:
    friend class TRichEditStrings;
    void TextLoaded(AnsiString text);

    // Built from Lines when it is asked for after a change of the lines, so adding line after
    // line stays linear.
    mutable AnsiString text_;
    mutable bool textStale_ = false;
    bool visible_ = true;
    bool plainText_ = false;
};
