/*
 * Member sale lines window: the query frame bound to MemberSale.
 */
#pragma once

#include "records/uRecordQuery.h"

// 会员销售明细
class TFrmMemberSale : public TFrmRecordQuery {
    Q_OBJECT
public:
    explicit TFrmMemberSale(QWidget* parent = nullptr)
        : TFrmRecordQuery(RecordQuery::Kind::MemberSale, parent) {}
};
