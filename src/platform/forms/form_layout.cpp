/*
 * Computes control rectangles from a form's table by arranging the children of one parent at a
 * time, starting with the form itself. LayOut runs the same pass twice: once at the designed size,
 * to learn how large each parent was, and once at the actual size, where anchored controls move or
 * stretch by the difference. Results are relative to the parent and in designed pixels; Scaled
 * turns them into device pixels afterwards. Everything is matched by index into form.controls, so
 * placements must have one entry for each control, in table order.
 */
#include "platform/forms/form_layout.h"

#include <cmath>

namespace platform::forms {
namespace {

struct Size {
    int width = 0, height = 0;
};

// -1 stands for the form itself; a parent name not found in the table gives -1 too.
int ParentIndex(const Form& form, const Control& control) {
    return control.parent.empty() ? -1 : IndexOf(form, control.parent);
}

// One pass over the parents, outermost first (a parent stands before its
// children in the table). `designed` holds each parent's size at the designed
// client area, for the anchors; null during that first pass itself.
std::vector<Rect> Pass(const Form& form, const std::vector<Placement>& placements, Size client,
                       const std::vector<Size>* designed, std::vector<Size>* parentSizes) {
    const size_t count = form.controls.size();
    std::vector<Rect> rects(count);
    std::vector<int> parents(count);
    for (size_t i = 0; i < count; ++i) parents[i] = ParentIndex(form, form.controls[i]);
    // Entry i is the size of the area control i stands in, not the size of control i.
    parentSizes->assign(count, Size{});

    auto arrange = [&](int parent, Size area) {
        Rect rest{0, 0, area.width, area.height};
        static constexpr Align kOrder[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
        // The order of the sides decides who gets the corners. In a 400x300 area, a Top of height
        // 40 and a Bottom of 30 take the full width; a Left of width 100 then gets only the 230
        // pixels between them, and Client gets 300x230 at (100, 40).
        for (Align align : kOrder) {
            for (size_t i = 0; i < count; ++i) {
                const Control& control = form.controls[i];
                if (parents[i] != parent || control.align != align) continue;
                const Rect& own = placements[i].bounds;
                // A hidden control gets the rectangle it would have if shown, and
                // takes no room: its children are then placed as they will stand.
                Rect scratch = rest;
                Rect& left = placements[i].visible ? rest : scratch;
                Rect& r = rects[i];
                switch (align) {
                    case Align::Top: r = {left.left, left.top, left.width, own.height}; left.top += own.height; left.height -= own.height; break;
                    case Align::Bottom: r = {left.left, left.Bottom() - own.height, left.width, own.height}; left.height -= own.height; break;
                    case Align::Left: r = {left.left, left.top, own.width, left.height}; left.left += own.width; left.width -= own.width; break;
                    case Align::Right: r = {left.Right() - own.width, left.top, own.width, left.height}; left.width -= own.width; break;
                    // Client leaves the remaining area as it is, so a second visible Client
                    // control would get the same rectangle.
                    case Align::Client: r = left; break;
                    case Align::None: break;
                }
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const Control& control = form.controls[i];
            if (parents[i] != parent) continue;
            const Rect& own = placements[i].bounds;
            (*parentSizes)[i] = area;
            if (control.kind == Kind::Page) {
                // A page fills its parent whatever its own bounds or alignment say.
                rects[i] = {0, 0, area.width, area.height};
            } else if (control.align == Align::None) {
                Rect r = own;
                if (designed != nullptr) {
                    const Size was = (*designed)[i];
                    // If the parent was designed 400 wide and is now 500, `wider` is 100: a
                    // control anchored left and right grows by 100, one anchored only right moves
                    // by 100, and one anchored only left stays put. A smaller parent gives
                    // negative values, which shrink or move back in the same way.
                    const int wider = area.width - was.width, taller = area.height - was.height;
                    if (control.anchors & kAnchorRight) {
                        if (control.anchors & kAnchorLeft) r.width += wider; else r.left += wider;
                    }
                    if (control.anchors & kAnchorBottom) {
                        if (control.anchors & kAnchorTop) r.height += taller; else r.top += taller;
                    }
                }
                rects[i] = r;
            }
        }
    };

    arrange(-1, client);
    for (size_t i = 0; i < count; ++i) {
        // Parents stand before their children, so every parent's rectangle is known here.
        bool isParent = false;
        // Only later entries are searched for children; a lone child standing before its parent
        // would never be arranged and would keep an empty rectangle.
        for (size_t j = i + 1; j < count && !isParent; ++j) isParent = parents[j] == static_cast<int>(i);
        if (isParent) arrange(static_cast<int>(i), Size{rects[i].width, rects[i].height});
    }
    return rects;
}

}  // namespace

int IndexOf(const Form& form, std::string_view name) {
    for (size_t i = 0; i < form.controls.size(); ++i)
        if (form.controls[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<Placement> InitialPlacements(const Form& form) {
    std::vector<Placement> placements;
    placements.reserve(form.controls.size());
    for (const Control& control : form.controls)
        placements.push_back({Rect{control.left, control.top, control.width, control.height}, control.visible});
    return placements;
}

std::vector<Rect> LayOut(const Form& form, const std::vector<Placement>& placements, int clientWidth,
                         int clientHeight) {
    // Anchored controls keep the distances they have at the designed size, with
    // the table's own bounds and visibility.
    std::vector<Size> designed;
    // Only the parent sizes of this pass matter, not its rectangles. They come from the table
    // rather than from `placements`, so a left-aligned panel designed 200 wide and set to 250 at
    // run time shifts or stretches its anchored children by 50.
    Pass(form, InitialPlacements(form), Size{form.clientWidth, form.clientHeight}, nullptr, &designed);
    std::vector<Size> unused;
    return Pass(form, placements, Size{clientWidth, clientHeight}, &designed, &unused);
}

int Scaled(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

Rect Scaled(const Rect& rect, double scale) {
    const int left = Scaled(rect.left, scale);
    const int top = Scaled(rect.top, scale);
    // The edges are rounded and the width is taken between them. At scale 1.5, left 1 and width 1
    // give edges 2 and 3, so a width of 1; rounding the width alone would give 2 and overlap a
    // neighbour starting at 3.
    return {left, top, Scaled(rect.Right(), scale) - left, Scaled(rect.Bottom(), scale) - top};
}

}  // namespace platform::forms
