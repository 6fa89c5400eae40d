#pragma once
// The text of a web document as the accessibility bus gives it.
#include "browser/shellwindows/AtspiAccess.h"

#include <string>
#include <vector>

// The object's text (UTF-8) with each embedded-object character replaced by the text of the child
// it stands for, throughout. A child shown as a block (paragraph, heading, list item, ...) stands
// on lines of its own. Children without text (images, frames) add nothing. False when the object's
// own text cannot be read.
bool AccessibleText(AtspiAccessible* object, std::string& text);

// The documents nested in a document (its frames and inline frames), in document order; frames
// inside those are not listed.
std::vector<AtspiRef> NestedDocuments(AtspiAccessible* document);
