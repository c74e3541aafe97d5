#pragma once
// The one QApplication of a test program that opens windows (run with
// QT_QPA_PLATFORM=offscreen), created on first use and kept to the end, in
// Italian and with the windows' fonts as the programs start it.
#include <QApplication>
#include <QTimer>

#include "platform/qt/desktop_language.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/form_fonts.h"

namespace test_support {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "kv-test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        auto* app = new QApplication(argc, argv);
        platform::SetApplicationTitle("Titolo di prova");
        platform::InstallItalianTranslations(*app);
        platform::RegisterWindowFonts();
        return app;
    }();
    return *application;
}

// Runs `action` on the next modal dialog as soon as it is shown (message
// boxes, input boxes), so that a test can read and answer it.
template <typename Action>
void OnNextModal(Action action) {
    struct Poller {
        static void Poll(Action act, int triesLeft) {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                act(modal);
                return;
            }
            if (triesLeft > 0) QTimer::singleShot(10, [act, triesLeft] { Poll(act, triesLeft - 1); });
        }
    };
    QTimer::singleShot(0, [action] { Poller::Poll(action, 500); });
}

}  // namespace test_support
