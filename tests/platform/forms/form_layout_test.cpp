#include "platform/forms/form_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace platform::forms {
namespace {

// A window of the usual shape: a status strip on top, a button strip at the
// bottom, the rest for a page control with two pages; an edit anchored to the
// right and a button moving with the right edge.
constexpr std::array kControls{
    Control{.name = "paTop", .kind = Kind::Panel, .align = Align::Top, .height = 25},
    Control{.name = "laInfo", .kind = Kind::Label, .parent = "paTop", .left = 8, .top = 4, .width = 200, .height = 16},
    Control{.name = "paBottom", .kind = Kind::Panel, .align = Align::Bottom, .height = 29},
    Control{.name = "buGo", .kind = Kind::Button, .parent = "paBottom", .left = 320, .top = 1, .width = 99, .height = 27,
            .anchors = kAnchorTop | kAnchorRight},
    Control{.name = "paHidden", .kind = Kind::Panel, .align = Align::Top, .height = 40, .visible = false},
    Control{.name = "edHidden", .kind = Kind::Edit, .parent = "paHidden", .left = 8, .top = 8, .width = 409, .height = 21,
            .anchors = kAnchorsDefault | kAnchorRight},
    Control{.name = "pcPages", .kind = Kind::Pages, .align = Align::Client},
    Control{.name = "tsOne", .kind = Kind::Page, .parent = "pcPages"},
    Control{.name = "edPath", .kind = Kind::Edit, .parent = "tsOne", .left = 8, .top = 20, .width = 300, .height = 21,
            .anchors = kAnchorsDefault | kAnchorRight},
    Control{.name = "meLog", .kind = Kind::Memo, .parent = "tsOne", .left = 8, .top = 50, .width = 409, .height = 10,
            .anchors = kAnchorsDefault | kAnchorRight | kAnchorBottom},
    Control{.name = "tsTwo", .kind = Kind::Page, .parent = "pcPages"},
};
constexpr Form kForm{.name = "fmTest", .clientWidth = 425, .clientHeight = 116, .controls = kControls};

Rect At(const std::vector<Rect>& rects, std::string_view name) { return rects.at(IndexOf(kForm, name)); }

TEST(FormLayout, StripsThenClientThenAnchoredControlsAtTheDesignedSizeAndWider) {
    struct Case {
        int width, height;
        std::string_view control;
        Rect expected;
    };
    const Case cases[] = {
        {425, 116, "paTop", {0, 0, 425, 25}},
        {425, 116, "laInfo", {8, 4, 200, 16}},
        {425, 116, "paBottom", {0, 87, 425, 29}},
        {425, 116, "buGo", {320, 1, 99, 27}},
        {425, 116, "pcPages", {0, 25, 425, 62}},  // the hidden strip takes no room
        {425, 116, "tsOne", {0, 0, 425, 62}},
        {425, 116, "tsTwo", {0, 0, 425, 62}},
        {425, 116, "edPath", {8, 20, 300, 21}},
        {425, 116, "paHidden", {0, 25, 425, 40}},   // where it would stand, taking no room
        {525, 216, "edHidden", {8, 8, 509, 21}},    // a hidden panel's children stretch with it
        {525, 216, "paBottom", {0, 187, 525, 29}},
        {525, 216, "buGo", {420, 1, 99, 27}},       // keeps its distance from the right edge
        {525, 216, "edPath", {8, 20, 400, 21}},     // stretches with the page
        {525, 216, "meLog", {8, 50, 509, 110}},     // both ways
        {525, 216, "laInfo", {8, 4, 200, 16}},      // not anchored: stays
    };
    for (const Case& c : cases) {
        const std::vector<Rect> rects = LayOut(kForm, InitialPlacements(kForm), c.width, c.height);
        EXPECT_EQ(At(rects, c.control), c.expected) << c.control << " at " << c.width << "x" << c.height;
    }
}

TEST(FormLayout, ShowingAStripAtRunTimeTakesItsRoomFromTheClientControl) {
    std::vector<Placement> placements = InitialPlacements(kForm);
    placements[IndexOf(kForm, "paHidden")].visible = true;
    const std::vector<Rect> rects = LayOut(kForm, placements, 425, 116);
    EXPECT_EQ(At(rects, "paHidden"), (Rect{0, 25, 425, 40}));
    EXPECT_EQ(At(rects, "pcPages"), (Rect{0, 65, 425, 22}));
    // Anchors keep the distances of the designed layout, not of this one.
    EXPECT_EQ(At(rects, "edPath"), (Rect{8, 20, 300, 21}));
}

TEST(FormLayout, AWidthSetAtRunTimeIsKept) {
    std::vector<Placement> placements = InitialPlacements(kForm);
    placements[IndexOf(kForm, "laInfo")].bounds.width = 120;
    EXPECT_EQ(At(LayOut(kForm, placements, 425, 116), "laInfo"), (Rect{8, 4, 120, 16}));
}

TEST(FormLayout, ScalingKeepsNeighboursEdgeToEdge) {
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const Rect top = Scaled(Rect{0, 0, 425, 25}, scale);
        const Rect below = Scaled(Rect{0, 25, 425, 62}, scale);
        EXPECT_EQ(top.Bottom(), below.top) << scale;
        EXPECT_EQ(Scaled(Rect{3, 3, 5, 5}, scale).Right(), Scaled(8, scale)) << scale;
    }
    EXPECT_EQ(Scaled(Rect{8, 20, 300, 21}, 1.5), (Rect{12, 30, 450, 32}));
}

}  // namespace
}  // namespace platform::forms
