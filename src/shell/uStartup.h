#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Options of the command line.
struct StartOptions {
    QString home; // --home DIR
    bool demo = false; // --demo: a new database gets the sample shop
};

StartOptions ParseStartOptions(const QStringList& arguments);
// Maps the font names the program's layouts use onto installed fonts.
void InstallFontSubstitutes();
// A PNG picture as an icon, read without asking the image plugins.
QIcon BuiltInPngIcon(const QString& path);
// Registers the handler of every main window command, from every part of the program.
void RegisterAllCommands();
// Begins reading the fonts on another thread; main() calls it first, before the application
// object exists. RunStartup begins it itself when main did not, and waits for it before the
// login window.
void BeginFontReading();
// The start-up sequence: splash, main window, data module, start page, login, message loop.
// Returns the process exit code. The QApplication must exist.
int RunStartup(const StartOptions& options);
