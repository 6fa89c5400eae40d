#pragma once
// IAgentPropertySheet, as the server's QueryInterface hands it out: SetPage picks the page the
// dialog opens on, SetVisible(TRUE) shows it modally.
#include "agent/AgentServer.h"
#include "com/ComPtr.h"
#include "com/DispatchObject.h"

#include <QString>

class PropertySheetObject final : public TDispatchObject<IAgentPropertySheet> {
public:
    explicit PropertySheetObject(IAgentEx* server);
    STDMETHOD(SetPage)(BSTR page) override;
    STDMETHOD(SetVisible)(BOOL visible) override;

private:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
    ComPtr<IAgentEx> server_;
    QString page_ = QStringLiteral("Output");
};
