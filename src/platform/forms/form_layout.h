#pragma once
// Where each control of a form stands for a given client size: the alignment
// and anchor rules of form_table.h, computed without any window toolkit so that
// both backends place their controls alike and tests can check the geometry.
#include <vector>

#include "platform/forms/form_table.h"

namespace platform::forms {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// What may change at run time: bounds (a width set by the behaviour) and
// visibility. Starts as the table says.
struct Placement {
    Rect bounds;
    bool visible = true;
};

std::vector<Placement> InitialPlacements(const Form& form);

// Each control's rectangle relative to its parent's client area, in designed
// pixels, for a client area of `clientWidth` x `clientHeight` designed pixels.
// Indexes follow form.controls. A control whose parent is hidden still gets
// a rectangle.
std::vector<Rect> LayOut(const Form& form, const std::vector<Placement>& placements, int clientWidth,
                         int clientHeight);

// A designed rectangle in device pixels at `scale` (DPI / 96); neighbours stay
// edge to edge after rounding.
Rect Scaled(const Rect& rect, double scale);
int Scaled(int length, double scale);

// Index of the control in form.controls, or -1.
int IndexOf(const Form& form, std::string_view name);

}  // namespace platform::forms
