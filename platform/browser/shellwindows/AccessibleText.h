#pragma once
// The text of a web document as the accessibility bus gives it.
#include "browser/shellwindows/AtspiAccess.h"

#include <string>
#include <vector>

// One reading of an object's text.
struct TextReading {
    bool read = false; // the object's own text could be read
    // UTF-8, each embedded-object character replaced by the text of the child it stands for,
    // throughout. A child shown as a block (paragraph, heading, list item, ...) stands on lines of
    // its own. Children without text (images, frames) add nothing.
    std::string text;
    size_t objects = 0; // read, the object itself included
    // Objects answered as the browser answers for those it has not filled in yet (no character
    // of text, no layout, fewer children than their text embeds).
    size_t unfilled = 0;

    bool operator==(const TextReading&) const = default;
};

// Reads the object's text and those of the objects it embeds, as the browser has them now.
TextReading ReadAccessibleText(AtspiAccessible* object);

// The documents nested in a document (its frames and inline frames), in document order; frames
// inside those are not listed.
std::vector<AtspiRef> NestedDocuments(AtspiAccessible* document);
