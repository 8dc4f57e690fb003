/*
 * Fixtures for tests. ScriptedAnswers swaps the program's message box answerer for a scripted one
 * and restores the previous one when destroyed. TestDatabase and TestHome build a fresh schema in
 * a temporary folder, and FieldTexts flattens one column.
 */
#include "support/TestSupport.h"

#include "core/Schema.h"

#include <QDir>

ScriptedAnswers::ScriptedAnswers() {
    // Each request is recorded before it is answered, so shown also holds boxes answered from the
    // script. With the script empty, Yes/No and Yes/No/Cancel boxes get Yes and all others get OK.
    m_previous = SetMsgAnswerer([this](const MsgRequest& r) {
        shown << r;
        if (!m_script.isEmpty())
            return m_script.takeFirst();
        switch (r.buttons()) {
        case Msg::YesNo:
        case Msg::YesNoCancel:
            return int(Msg::IdYes);
        default:
            return int(Msg::IdOk);
        }
    });
}

ScriptedAnswers::~ScriptedAnswers() { SetMsgAnswerer(m_previous); }

QStringList ScriptedAnswers::texts() const {
    QStringList l;
    for (const MsgRequest& r : shown)
        l << r.text;
    return l;
}

TestDatabase::TestDatabase(bool demo) : m_db(std::make_unique<Database>()) {
    m_path = QDir(m_dir.path()).filePath(QStringLiteral("test.db"));
    m_db->create(m_path);
    Schema::createNew(*m_db, demo);
    Database::setCurrent(m_db.get());
}

TestDatabase::~TestDatabase() {
    // The program's connection is cleared only while it still points at this database, so a
    // connection a test switched to is kept.
    if (Database::current() == m_db.get())
        Database::setCurrent(nullptr);
    m_db->close();
}

TestHome::TestHome(bool demo) {
    QDir(dir.path()).mkpath(QStringLiteral("DataBase"));
    {
        Database db;
        db.create(QDir(dir.path()).filePath(QStringLiteral("DataBase/Pelmora.db")));
        Schema::createNew(db, demo);
        db.close();
    }
    data = std::make_unique<TFrmData>(dir.path());
    data->FormCreate();
}

QStringList FieldTexts(const DataSet& ds, const QString& field) {
    QStringList l;
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.text(r, f);
    return l;
}
