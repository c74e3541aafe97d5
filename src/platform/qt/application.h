#pragma once
// Start of a program with windows: the QApplication with the application
// title, the toolkit in Italian, the windows' fonts, and the C library's
// number format kept neutral.
#include <QApplication>
#include <memory>
#include <string>

namespace platform {

// Creates the application object (argc and argv must outlive it) and sets the
// application title of message boxes and progress windows. Qt switches the C
// library to the user's locale (setlocale(LC_ALL, "")); LC_NUMERIC is put back
// to "C" because strtod/printf inside the XML, JSON and HTTP libraries would
// otherwise read and write "1,5" under an Italian locale. The regional
// settings of the programs' own texts live in FormatSettings instead.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const std::string& title);

}  // namespace platform
