/*
 * Adds missing window fonts from files on disk and makes fonts sized in pixels.
 * RegisterWindowFonts leaves families the toolkit already has alone, and passes over a file that
 * does not exist without an error.
 */
#include "platform/qt/form_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <iterator>

namespace platform {

void RegisterWindowFonts() {
    struct Face {
        const char* family;
        const char* file;
    };
    static const Face faces[] = {
        {"Tahoma", "tahoma.ttf"},
        {"Tahoma", "tahomabd.ttf"},
    };
    static const char* const folder = "/usr/share/wine/fonts/";
    // Decided before registering anything, so that a family's bold face joins its regular one.
    bool installed[std::size(faces)];
    // Registering tahoma.ttf makes the family exist, so a check made inside the second loop would
    // then skip tahomabd.ttf.
    for (size_t i = 0; i < std::size(faces); ++i) installed[i] = QFontDatabase::hasFamily(QString::fromLatin1(faces[i].family));
    for (size_t i = 0; i < std::size(faces); ++i) {
        const Face& face = faces[i];
        if (installed[i]) continue;
        const QString path = QString::fromLatin1(folder) + QString::fromLatin1(face.file);
        if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
}

QFont DesignFont(std::string_view family, int pixels) {
    QFont font(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
    // Pixels rather than points keep the height the same whatever the screen's dots per inch.
    font.setPixelSize(pixels);
    return font;
}

}  // namespace platform
