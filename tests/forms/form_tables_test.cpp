// The windows' tables against the sizes their descriptions give (client
// areas, strips, buttons), and the rules every table keeps at the sizes the
// programs give their windows: each control inside its parent, no two
// controls shown on each other, names unique, a parent before its children.
#include <gtest/gtest.h>

#include <set>

#include "bankexport/forms/main_form.h"
#include "bankexport/forms/order_check_form.h"
#include "miurexport/forms/main_form.h"
#include "platform/forms/form_layout.h"
#include "platform/forms/progress_form.h"
#include "sendflows/forms/main_form.h"

namespace platform::forms {
namespace {

// At the designed client area, with every control shown (some start hidden
// and are shown by start-up).
std::vector<Rect> DesignedLayout(const Form& form) {
    std::vector<Placement> placements = InitialPlacements(form);
    // A strip the table hides (one mode's own codes) takes no room in the window as described.
    for (size_t i = 0; i < placements.size(); ++i)
        placements[i].visible = form.controls[i].visible || form.controls[i].align == Align::None;
    return LayOut(form, placements, form.clientWidth, form.clientHeight);
}

TEST(FormTables, SizesAsTheWindowsAreDescribed) {
    struct Case {
        const Form* form;
        int clientWidth, clientHeight;
        std::string_view control;  // empty: only the client area
        Rect expected;             // within the parent, at the designed client area
    } cases[] = {
        {&bankexport::kMainForm, 529, 352, "paPannelloPulsanti", {0, 296, 529, 56}},
        {&bankexport::kMainForm, 529, 352, "paPannelloGenerale", {0, 0, 529, 296}},
        {&miurexport::kMainForm, 425, 116, "paPannelloGenerale", {0, 0, 425, 25}},
        {&miurexport::kMainForm, 425, 116, "paPannelloPulsanti", {0, 87, 425, 29}},
        {&miurexport::kMainForm, 425, 116, "pcDati", {0, 25, 425, 62}},
        {&miurexport::kMainForm, 425, 116, "buEsporta", {322, 1, 99, 27}},  // 99 x 27, at the right
        {&miurexport::kMainForm, 425, 116, "rgAnno", {0, 0, 425, 62}},     // filling its page
        {&sendflows::kMainForm, 772, 698, "paLogin", {0, 0, 772, 122}},
        {&kProgressForm, 300, 100, "laFile", {10, 15, 280, 17}},          // centred
        {&kProgressForm, 300, 100, "pbProgress", {10, 35, 280, 16}},
        {&kProgressForm, 300, 100, "buCancel", {112, 60, 75, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form->name) + " " + std::string(c.control));
        EXPECT_EQ(c.form->clientWidth, c.clientWidth);
        EXPECT_EQ(c.form->clientHeight, c.clientHeight);
        EXPECT_EQ(DesignedLayout(*c.form).at(IndexOf(*c.form, c.control)), c.expected);
    }
    // The texts the descriptions name: captions, the version in a smaller font, the default buttons.
    EXPECT_EQ(bankexport::kMainForm.caption, "Esportazione tracciati per le banche");
    EXPECT_EQ(bankexport::kMainForm.Find("grDistinte")->gridColumns[0].width, 100);
    EXPECT_EQ(bankexport::kMainForm.Find("grDistinte")->gridColumns[2].width, 300);
    EXPECT_EQ(miurexport::kMainForm.caption, "2007 - Esportazione Flussi di cassa MIUR C.M. n\xC2\xB0" "30/2003");
    EXPECT_FALSE(miurexport::kMainForm.minimizeBox);
    EXPECT_EQ(miurexport::kMainForm.Find("rgAnno")->columns, 2);
    for (const Form* form : {&bankexport::kMainForm, &miurexport::kMainForm}) {
        EXPECT_LT(form->Find("laVersione")->fontPixels, form->fontPixels) << form->name;
        EXPECT_TRUE(form->Find("buEsporta")->isDefault) << form->name;
        EXPECT_EQ(form->Find("buEsporta")->caption, "Confeziona Dati") << form->name;
    }
    EXPECT_TRUE(sendflows::kMainForm.Find("buOk")->isDefault);
    EXPECT_EQ(kProgressForm.Find("buCancel")->caption, "&Cancel");
    EXPECT_TRUE(kProgressForm.stayOnTop);
}

// A window as a program shows it: its table with some controls shown, hidden
// or widened, at a client size, with the page control's active page.
struct Shown {
    const char* name;
    const Form* form;
    int width, height;
    std::vector<std::pair<std::string_view, bool>> visible;
    std::vector<std::pair<std::string_view, int>> widths;
    std::string_view page = {};
};

// The controls shown, with their rectangles in the window's client area.
std::vector<std::pair<const Control*, Rect>> ShownControls(const Shown& shown) {
    const Form& form = *shown.form;
    std::vector<Placement> placements = InitialPlacements(form);
    for (const auto& [name, visible] : shown.visible) placements.at(IndexOf(form, name)).visible = visible;
    for (const auto& [name, width] : shown.widths) placements.at(IndexOf(form, name)).bounds.width = width;
    const std::vector<Rect> rects = LayOut(form, placements, shown.width, shown.height);
    std::vector<std::pair<const Control*, Rect>> controls;
    for (size_t i = 0; i < form.controls.size(); ++i) {
        const Control& control = form.controls[i];
        bool seen = true;
        Rect inWindow = rects[i];
        for (const Control* c = &control; c != nullptr; c = c->parent.empty() ? nullptr : form.Find(c->parent)) {
            seen = seen && placements[static_cast<size_t>(IndexOf(form, c->name))].visible;
            if (c->kind == Kind::Page) seen = seen && c->name == shown.page;
            if (c != &control) {
                const Rect parent = rects[static_cast<size_t>(IndexOf(form, c->name))];
                inWindow.left += parent.left;
                inWindow.top += parent.top;
            }
        }
        if (seen) controls.emplace_back(&control, inWindow);
    }
    return controls;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

TEST(FormTables, EveryControlShowsWholeAndAlone) {
    const std::vector<Shown> windows = {
        {"bankexport", &bankexport::kMainForm, 529, 352, {}, {}},
        {"bankexport mode 7", &bankexport::kMainForm, 529, 352, {}, {{"edIdentificativoEnte", 200}}},
        {"order check", &bankexport::kOrderCheckForm, 800, 420, {}, {}},
        {"order check, smaller", &bankexport::kOrderCheckForm, 500, 300, {}, {}},
        {"miurexport options", &miurexport::kMainForm, 425, 116, {{"pcDati", true}, {"ckZero", true}}, {}, "tsViProAnn"},
        {"miurexport final accounts", &miurexport::kMainForm, 425, 116, {{"pcDati", true}}, {}, "tsConsuntivo"},
        {"miurexport archive", &miurexport::kMainForm, 425, 116, {{"pcDati", true}}, {}, "tsModKSost"},
        // An outer height of 130 under a title bar and borders of about 32 pixels.
        {"miurexport year page", &miurexport::kMainForm, 425, 98, {{"pcDati", true}}, {}, "tsSceltaAnno"},
        {"miurexport without a mode", &miurexport::kMainForm, 425, 116, {{"buAvanzate", true}}, {}},
        {"sendflows console", &sendflows::kMainForm, 772, 698, {}, {}},
        {"sendflows console, larger", &sendflows::kMainForm, 1000, 800, {}, {}},
        {"sendflows login", &sendflows::kMainForm, 380, 160, {{"paTest", false}}, {}},
        {"progress", &kProgressForm, 300, 100, {}, {}},
    };
    for (const Shown& shown : windows) {
        SCOPED_TRACE(shown.name);
        const Form& form = *shown.form;
        std::set<std::string_view> names;
        for (const Control& control : form.controls) {
            EXPECT_TRUE(names.insert(control.name).second) << "twice: " << control.name;
            if (!control.parent.empty()) {
                EXPECT_TRUE(names.count(control.parent)) << control.name << " before its parent";
            }
        }
        const auto controls = ShownControls(shown);
        const Rect window{0, 0, shown.width, shown.height};
        for (const auto& [control, rect] : controls) {
            EXPECT_TRUE(rect.width > 0 && rect.height > 0) << control->name;
            EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.Right() <= window.Right() && rect.Bottom() <= window.Bottom())
                << control->name << " past the window's edge";
        }
        // Containers hold others; only the leaves must not lie on each other.
        const auto leaf = [](const Control& c) {
            return c.kind != Kind::Panel && c.kind != Kind::Pages && c.kind != Kind::Page;
        };
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Control& a = *controls[i].first;
                const Control& b = *controls[j].first;
                if (!leaf(a) || !leaf(b)) continue;
                EXPECT_FALSE(Overlap(controls[i].second, controls[j].second)) << a.name << " on " << b.name;
            }
        }
    }
}

}  // namespace
}  // namespace platform::forms
