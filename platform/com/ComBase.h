#pragma once
// The COM platform in one include: identifiers, results, strings, variants, interfaces, error
// objects, the runtime, registration and type libraries.
#include "com/BStr.h"
#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/ConnectionPoints.h"
#include "com/ErrorInfo.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/OleError.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"
#include "com/Unknown.h"
#include "com/Variant.h"
#include "com/VariantHolder.h"
