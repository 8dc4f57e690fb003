/*
 * Member profit window: the query frame bound to the MemberGain kind.
 */
#pragma once

#include "records/uRecordQuery.h"

// 会员利润统计
class TFrmMemberGain : public TFrmRecordQuery {
    Q_OBJECT
public:
    explicit TFrmMemberGain(QWidget* parent = nullptr)
        : TFrmRecordQuery(RecordQuery::Kind::MemberGain, parent) {}
};
