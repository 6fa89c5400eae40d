// The word processor module's class, served by the module entry points. The UNO runtime inside
// cannot be unloaded, so the module stays.
#include "com/ClassFactory.h"
#include "com/ModuleEntry.h"
#include "word/server/WordObjects.h"

const ModuleTable& ThisModule()
{
    static TClassFactory<WordApplication> factory;
    static const ModuleClass classes[] = {{CLSID_Application, factory, "Microsoft Word Application",
                                           "Word.Application.8", &LIBID_Word, WordMajorVersion,
                                           WordMinorVersion}};
    static const ModuleTable table{classes};
    return table;
}
