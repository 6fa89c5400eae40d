#pragma once
// TW_API marks what libtw_runtime.so exports: the platform's programming interface. The runtime is
// built with hidden visibility, so a function or class without it stays inside the library. A
// class whose type information crosses the library's boundary (an exception caught elsewhere, an
// interface implemented elsewhere) carries it on the class itself.
#define TW_API __attribute__((visibility("default")))
