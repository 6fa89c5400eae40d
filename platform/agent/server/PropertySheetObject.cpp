/*
 * Implements the property sheet object that the server hands out. SetPage checks a name against
 * the dialog's pages and keeps it. SetVisible(TRUE) builds a fresh dialog, opens it on that page
 * and runs it modally.
 */
#include "agent/server/PropertySheetObject.h"

#include "agent/server/AgentTypeInfo.h"
#include "agent/server/PropertySheetDialog.h"

#include <QApplication>

PropertySheetObject::PropertySheetObject(IAgentEx* server) : server_(server) {}

HRESULT PropertySheetObject::InterfaceTypeInfo(ITypeInfo** info)
{
    return AgentTypeInfo(IID_IAgentPropertySheet, info);
}

STDMETHODIMP PropertySheetObject::SetPage(BSTR page)
{
    QString name = QString::fromStdString(BSTRToString(page));
    if (!PropertySheetDialog::HasPage(name))
        return E_INVALIDARG;
    page_ = name;
    return S_OK;
}

STDMETHODIMP PropertySheetObject::SetVisible(BOOL visible)
{
    if (!visible)
        return S_OK; // the modal dialog is closed whenever a call can arrive
    // Widgets need a QApplication, so a core-only process gets an error instead of a dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return E_UNEXPECTED;
    PropertySheetDialog dialog;
    dialog.SelectPage(page_);
    dialog.exec();
    return S_OK;
}
