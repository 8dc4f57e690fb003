/*
 * Sale search window: the query frame bound to the SearchSale kind.
 */
#pragma once

#include "records/uRecordQuery.h"

// 销售记录查询
class TFrmSearchSale : public TFrmRecordQuery {
    Q_OBJECT
public:
    explicit TFrmSearchSale(QWidget* parent = nullptr)
        : TFrmRecordQuery(RecordQuery::Kind::SearchSale, parent) {}
};
