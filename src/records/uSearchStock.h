/*
 * Purchase search window: the query frame bound to SearchStock, with supplier picker.
 */
#pragma once

#include "records/uRecordQuery.h"

// 采购记录查询
class TFrmSearchStock : public TFrmRecordQuery {
    Q_OBJECT
public:
    explicit TFrmSearchStock(QWidget* parent = nullptr)
        : TFrmRecordQuery(RecordQuery::Kind::SearchStock, parent) {}
};
