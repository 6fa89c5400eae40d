#pragma once
// The type information of the server's interfaces, from the library embedded in its module.
#include "com/TypeLib.h"

HRESULT AgentTypeInfo(REFIID iid, ITypeInfo** info);
