#pragma once
// Qt's own dialogs (the file dialog, the standard buttons) in German, from Qt's translation
// qtbase_de.qm in its translations folder. Without it they stay in English; the vcl channel says
// why.
void LoadQtGermanTranslation();
