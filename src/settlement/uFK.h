#pragma once

#include "settlement/uSettlement.h"

// Payables (采购结账): stock-in bills against the payments to suppliers.
class TFrmFK : public TFrmSettlement {
    Q_OBJECT
public:
    explicit TFrmFK(QWidget* parent = nullptr);
};

// The main window's command SetFK: the window shown modally, then freed.
void OpenPayables(QWidget* parent);
