/*
 * Keeps a process-wide list of live TApplicationEvents in creation order: each constructor appends
 * itself and each destructor removes itself.
 */
#include "vcl/AppEvnts.h"

#include <QMetaMethod>

#include <algorithm>

static std::vector<TApplicationEvents*>& Registered()
{
    static std::vector<TApplicationEvents*> list;
    return list;
}

TApplicationEvents::TApplicationEvents(QWidget* parent) : TNonVisualComponent(parent)
{
    Registered().push_back(this);
}

TApplicationEvents::~TApplicationEvents()
{
    auto& list = Registered();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<TApplicationEvents*> TApplicationEvents::Instances() { return Registered(); }

bool TApplicationEvents::HasExceptionHandler() const
{
    // Only a connected OnException slot counts, and the application shows the exception itself
    // when no instance has one.
    return isSignalConnected(QMetaMethod::fromSignal(&TApplicationEvents::OnException));
}
