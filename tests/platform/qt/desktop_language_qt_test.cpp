// The toolkit's own texts in Italian and the windows' fonts, as the programs
// start them (scripts/setup.sh installs the translations and the fonts).
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/desktop_language.h"
#include "platform/qt/form_fonts.h"
#include "support/qt_app.h"
#include "support/window_checks.h"

namespace platform {
namespace {

// Checks that Qt's own texts come out in Italian and that the design font resolves to the real
// face. The fixture asks for the shared test application before each test, because widgets cannot
// exist without one. The tests then build stock Qt widgets and read the texts from their child
// widgets, so what is compared is what a user would see.
class DesktopLanguage : public ::testing::Test {
protected:
    void SetUp() override { test_support::TestApplication(); }
};

// Button and label texts may carry an "&" that marks the shortcut key; without it the comparisons
// depend on the wording alone.
QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

TEST_F(DesktopLanguage, StandardButtonsSpeakItalian) {
    struct Case {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {{QMessageBox::Yes, "S\u00EC"}, {QMessageBox::No, "No"}, {QMessageBox::Cancel, "Annulla"},
                 {QMessageBox::Ok, "OK"}};
    QMessageBox box(QMessageBox::Question, "t", "Vuoi continuare ugualmente?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    for (const Case& c : cases) EXPECT_EQ(Plain(box.button(c.button)->text()), QString::fromUtf8(c.text));
    test_support::SnapshotShown(box, "toolkit-question-box");
    // A second installation (the tests' application and a program's start) changes nothing.
    EXPECT_TRUE(InstallItalianTranslations(*qApp));
    EXPECT_EQ(Plain(box.button(QMessageBox::Cancel)->text()), "Annulla");
}

TEST_F(DesktopLanguage, FolderDialogSpeaksItalian) {
    QFileDialog dialog(nullptr, "Scegli la cartella di destinazione");
    // A native dialog would be drawn by the desktop and have no Qt labels or buttons to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << Plain(label->text());
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << Plain(button->text());
    EXPECT_TRUE(texts.contains("Cerca in:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Annulla")) << texts.join('|').toStdString();
    // Looks for English leftovers too, since a partly translated dialog could still pass the two
    // checks above.
    for (const char* english : {"Look in:", "Cancel", "Choose", "Directory:", "Files of type:"})
        EXPECT_FALSE(texts.contains(english)) << english;
    test_support::SnapshotShown(dialog, "toolkit-folder-dialog");
}

TEST_F(DesktopLanguage, CalendarNamesItalianMonthsAndStartsOnMonday) {
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2012, 12, 3));
    EXPECT_EQ(calendar.locale().standaloneMonthName(12), "dicembre");
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
    QStringList shown;
    // The calendar shows its month on a button inside its navigation bar, which is why the search
    // goes through all descendants.
    for (const QWidget* child : calendar.findChildren<QWidget*>())
        if (auto* button = qobject_cast<const QAbstractButton*>(child)) shown << button->text();
    EXPECT_TRUE(shown.contains("dicembre")) << shown.join('|').toStdString();
}

TEST_F(DesktopLanguage, WindowsGetTheirDesignedFaces) {
    RegisterWindowFonts();
    // QFontInfo describes the font actually in use, not the one asked for, so a missing Tahoma
    // would show up here as the family that replaced it.
    const QFontInfo used(DesignFont("Tahoma"));
    EXPECT_EQ(used.family(), "Tahoma");
    EXPECT_EQ(used.pixelSize(), kDesignFontPixels);
    EXPECT_FALSE(used.bold());
}

}  // namespace
}  // namespace platform
