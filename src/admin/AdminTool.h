#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

class Database;

// pelmora-admin: the care of a program folder without a display (create, check, back up,
// restore, compact, import, print a list). The same logic classes as the program's windows; no
// windows. Messages go to the two streams; run() returns the exit status.
class AdminTool {
    Q_DECLARE_TR_FUNCTIONS(AdminTool)

public:
    // Exit statuses; --help lists them for scripts.
    enum Status {
        Ok = 0,
        Usage = 1,    // wrong command line
        Failed = 2,   // no folder or database, a file that cannot be read or written, a database error
        Problems = 3, // check found faults; rows of an import failed
        Refused = 4,  // not our database, a newer one, a damaged backup, a folder that has one:
                      // nothing changed
        InUse = 5,    // another program has the database open: nothing changed, try later
    };

    explicit AdminTool(FILE* out = stdout, FILE* err = stderr);

    // arguments without the program's name.
    int run(const QStringList& arguments);

    static QString helpText();
    // Whether the command prints (it needs a QGuiApplication; the tool sets the offscreen
    // platform for it).
    static bool needsGui(const QStringList& arguments);

private:
    struct Options {
        QStringList positional;
        QString to, date, sheet, pdf;
        int keep = 0;
        bool byPosition = false;
    };
    int parse(const QStringList& arguments, Options* options);

    int create(const Options& o, bool demo);
    int check(const Options& o);
    int backup(const Options& o);
    int restore(const Options& o);
    int compact(const Options& o);
    int import(const Options& o);
    int report(const Options& o);

    // The database of a program folder opened after the checks of the program's start-up;
    // on failure the reason is printed and the status returned (Refused for a foreign or newer
    // file).
    int open(const QString& home, Database& db);
    QString databasePath(const QString& home) const;

    void say(const QString& text);
    void complain(const QString& text);
    int usage(const QString& text);

    FILE* m_out;
    FILE* m_err;
};
