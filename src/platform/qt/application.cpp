#include "platform/qt/application.h"

#include <clocale>

#include "platform/qt/qt_ui.h"

namespace platform {

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const std::string& title) {
    auto application = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(ToQString(title));
    SetApplicationTitle(title);
    return application;
}

}  // namespace platform
