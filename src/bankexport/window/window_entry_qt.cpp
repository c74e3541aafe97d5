#include "bankexport/window/main_window.h"
#include "bankexport/window_entry.h"
#include "platform/qt/application.h"

namespace bankexport {

int RunWindow(int& argc, char** argv, const std::string& mode, const SessionPaths& paths) {
    const auto application = platform::CreateApplication(argc, argv, "bankexport_MIUR");
    TfmExpBancheMain window(mode, paths);
    window.show();
    return QApplication::exec();
}

}  // namespace bankexport
