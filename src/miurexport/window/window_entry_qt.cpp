#include "miurexport/driver.h"
#include "miurexport/window/main_window.h"
#include "miurexport/window_entry.h"
#include "platform/qt/application.h"

namespace miurexport {

int RunWindow(int& argc, char** argv, Mode mode) {
    const auto application = platform::CreateApplication(argc, argv, kApplicationTitle);
    TfmExpMIURMain window(mode);
    window.show();
    return QApplication::exec();
}

}  // namespace miurexport
