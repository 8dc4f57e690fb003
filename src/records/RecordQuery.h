#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class DataSet;
class Database;

// The five record queries of the report centre: purchases into stock, retail sales, the sale
// lines of one member, the profit made on each member and the day book (money in and out).
// Each is described once (caption, date label, filter boxes, search caption, column set) and
// searched with one statement of bound values. A range covers the whole of its end day, also
// for rows that carry a time of day. The results are for reading only: the datasets never
// write back.
namespace RecordQuery {

enum class Kind { SearchStock, SearchSale, MemberSale, MemberGain, RunningAccount };

struct FilterBox {
    QString name;        // objectName of the box
    QString label;       // caption in front of it
    bool picker = false; // a box with a button that opens the supplier picker
};

struct Description {
    Kind kind;
    QString action;     // main window action
    QString objectName; // window name (quick-date target, picker caller)
    QString caption;
    QString dateLabel;
    QVector<FilterBox> filters;
    QString searchCaption;
    QString columnSet; // tFieldShow set of the grid
    bool columnMenu;   // the grid offers "设置列显示" / "保存列显示"
    bool maximised;    // opens maximised inside the frame
};

const Description& describe(Kind kind);
const QVector<Kind>& kinds();

// The filter texts in the order of describe(kind).filters; missing ones count as empty.
struct Search {
    QDate from;
    QDate to;
    QStringList filters;
};

struct Statement {
    QString sql;
    QVariantList values;
};

// The statement of a search (MemberGain: the sale lines it totals). Filter texts are trimmed;
// an empty one adds nothing. The customer box of the sale search matches a whole member code
// or name; "%" and "_" typed into it act as wildcards.
Statement statement(Kind kind, const Search& search);

// Runs the search into ds (the previous result is discarded). Throws DbError.
void run(DataSet& ds, Kind kind, const Search& search);

// Member profit: one row per member code and name (sale lines without a member form one row of
// empty code and name). Sale amount and cost are exact sums; each line's cost is its purchase
// price times its quantity, rounded as money (a split unit's line carries the unit's price).
struct MemberGainRow {
    QString code;
    QString name;
    Currency sale;
    Currency cost;
    Currency profit() const { return sale - cost; }
    bool member() const { return !code.isEmpty() || !name.isEmpty(); }
};
// Members ranked by profit, the highest first (equal profits by member code); the row without
// a member comes last.
QVector<MemberGainRow> memberGain(Database& db, const Search& search);

// The day book's totals per day of the range (every day of it, also days without entries),
// and for the whole range.
struct DayTotal {
    QDate day;
    Currency in;
    Currency out;
};
struct DayBook {
    QVector<DayTotal> days;
    Currency in;
    Currency out;
    Currency net() const { return in - out; }
};
// The totals of the rows the day-book search lists (throws DbError).
DayBook dayBook(Database& db, const Search& search);

} // namespace RecordQuery
