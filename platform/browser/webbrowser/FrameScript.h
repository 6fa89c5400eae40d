#pragma once
// Scripts run in one frame of a page, answered synchronously. A frame is named by its path from
// the top window: the index among its parent's frames at each level ({} is the top window).
#include "com/HResult.h"

#include <QString>
#include <QVariant>
#include <vector>

class QWebEnginePage;

using FramePath = std::vector<int>;

// How long a script may take to answer before its call fails.
inline constexpr int kScriptAnswerMs = 10000;

// Runs `body`, a script function body that sees the frame's window as `w` and its document as
// `d` and returns a value, in the page's script world of its own (apart from the page's scripts).
// Events are processed while the answer is awaited. S_OK and the returned value; E_ACCESSDENIED
// when the frame's document belongs to another origin; E_FAIL, with `failure` saying why, when
// the frame does not exist (any more), the script failed or no answer came in time.
HRESULT RunFrameScript(QWebEnginePage* page, const FramePath& path, const QString& body, QVariant* value,
                       QString* failure);
