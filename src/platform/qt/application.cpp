/*
 * Creates the QApplication first, then sets the title, translations and fonts on top of it; the
 * caller owns the result.
 */
#include "platform/qt/application.h"

#include <clocale>

#include "platform/qt/desktop_language.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/form_fonts.h"

namespace platform {

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const std::string& title) {
    auto application = std::make_unique<QApplication>(argc, argv);
    // Has to follow the constructor, whose locale switch would undo it.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(ToQString(title));
    SetApplicationTitle(title);
    InstallItalianTranslations(*application);
    RegisterWindowFonts();
    return application;
}

}  // namespace platform
