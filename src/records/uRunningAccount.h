/*
 * Day book window: the query frame with its chart, bound to RunningAccount.
 */
#pragma once

#include "records/uRecordQuery.h"

// 流水账
class TFrmRunningAccount : public TFrmRecordQuery {
    Q_OBJECT
public:
    explicit TFrmRunningAccount(QWidget* parent = nullptr)
        : TFrmRecordQuery(RecordQuery::Kind::RunningAccount, parent) {}
};
