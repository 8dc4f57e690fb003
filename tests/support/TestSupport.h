#pragma once

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/MsgBox.h"
#include "core/StockTotals.h"
#include "core/UData.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Answers message boxes from a script and records every box shown.
class ScriptedAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    // The next boxes get these answers in order; once the script runs out, the default
    // button (Yes / OK) is pressed.
    void queue(int answer) { m_script << answer; }
    QList<MsgRequest> shown;
    QStringList texts() const;
    void clear() { shown.clear(); }

private:
    QList<int> m_script;
    MsgAnswerer m_previous;
};

// A new database with the starting rows in a temporary folder, made the program's connection.
class TestDatabase {
public:
    explicit TestDatabase(bool demo = false);
    ~TestDatabase();
    Database& db() { return *m_db; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

// A program folder in a temporary folder: a new database (with the sample shop when demo) and the
// data module connected to it, as the program has them after start-up.
struct TestHome {
    explicit TestHome(bool demo = false);
    QTemporaryDir dir;
    std::unique_ptr<TFrmData> data;
    Database& db() { return data->db(); }
};

// The texts of one field over all rows of a dataset, in row order.
QStringList FieldTexts(const DataSet& ds, const QString& field);

// Fails the test when the kept stock totals differ from what the documents give.
#define CHECK_TOTALS(db)                                                                                     \
    do {                                                                                                     \
        const QStringList diffs = StockTotals::check(db);                                                    \
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));                                \
    } while (0)
