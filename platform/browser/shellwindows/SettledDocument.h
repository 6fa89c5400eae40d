#pragma once
// A page as the browser first presents it on the accessibility bus may not all be there yet: the
// browser fills its tree in, and the texts of its objects, as clients ask for them, and answers
// meanwhile with what it has. These read a document once it has loaded, asking again for what was
// not filled in yet, within a bound; past the bound, as it stands then.
#include "browser/shellwindows/AtspiAccess.h"

#include <string>
#include <vector>

// The text of the document (ReadAccessibleText) once the browser has filled it in; false when the
// document's own text cannot be read.
bool SettledText(AtspiAccessible* document, std::string& text);

// NestedDocuments of the document, once it has loaded.
std::vector<AtspiRef> SettledNestedDocuments(AtspiAccessible* document);
