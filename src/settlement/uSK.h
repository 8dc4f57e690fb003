#pragma once

#include "settlement/uSettlement.h"

// Receivables (出库结账): outbound bills against the receipts.
class TFrmSK : public TFrmSettlement {
    Q_OBJECT
public:
    explicit TFrmSK(QWidget* parent = nullptr);
};

// The main window's command SetSK: the window shown modally, then freed.
void OpenReceivables(QWidget* parent);
