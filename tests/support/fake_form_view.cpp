/*
 * Plays a form's window in memory, so a behaviour can be driven without a screen. The constructor
 * copies the form's table into one state per control name, and Start binds the behaviour and lets
 * it set those states up. After that Click and Type feed input to the behaviour, which answers
 * through the setters. Name lookups in the states go through State, so an unknown control fails
 * the test there.
 */
#include "support/fake_form_view.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test_support {

using platform::forms::Control;
using platform::forms::Kind;

FakeFormView::FakeFormView(const platform::forms::Form& form)
    : form_(form), caption_(form.caption), clientWidth_(form.clientWidth), clientHeight_(form.clientHeight) {
    for (const Control& control : form.controls) {
        ControlState state;
        state.text = control.caption;
        state.checked = control.checked;
        state.visible = control.visible;
        state.enabled = control.enabled;
        state.maxLength = control.maxLength;
        state.width = control.width;
        state.items.assign(control.items.begin(), control.items.end());
        // emplace keeps the first entry, so a second control of the same name would not replace
        // it.
        states_.emplace(std::string(control.name), std::move(state));
    }
    // A page control shows its first page until told otherwise.
    for (const Control& control : form.controls) {
        if (control.kind != Kind::Page) continue;
        ControlState& pages = State(control.parent);
        // Only an empty activePage is filled, so the first page in table order wins: with pages A
        // then B, A stays active.
        if (pages.activePage.empty()) pages.activePage = control.name;
    }
}

// The view keeps a bare pointer, so the behaviour must outlive its use here. If Created closes the
// form, Shown is not sent.
void FakeFormView::Start(platform::forms::FormBehaviour& behaviour, bool show) {
    behaviour_ = &behaviour;
    behaviour.Created(*this);
    if (show && !closed_) behaviour.Shown(*this);
}

FakeFormView::ControlState& FakeFormView::State(std::string_view control) {
    const auto found = states_.find(control);
    if (found == states_.end()) {
        ADD_FAILURE() << "the form " << form_.name << " has no control " << control;
        // ADD_FAILURE only records the failure and goes on; the throw is needed because there is
        // no state to return.
        throw std::out_of_range("no control " + std::string(control));
    }
    return found->second;
}

const FakeFormView::ControlState& FakeFormView::State(std::string_view control) const {
    return const_cast<FakeFormView*>(this)->State(control);
}

// Walks from the control up through its parents and stops at the first that blocks it. An unknown
// name skips the loop and gives false without failing the test.
bool FakeFormView::Usable(std::string_view control) const {
    for (const Control* c = form_.Find(control); c != nullptr; c = c->parent.empty() ? nullptr : form_.Find(c->parent)) {
        const ControlState& state = State(c->name);
        if (!state.visible || !state.enabled) return false;
        // Only the active page of a page control shows.
        if (c->kind == Kind::Page && State(c->parent).activePage != c->name) return false;
    }
    return form_.Find(control) != nullptr;
}

bool FakeFormView::Click(std::string_view control) {
    if (!Usable(control) || behaviour_ == nullptr) return false;
    const Control* c = form_.Find(control);
    // The box flips before Clicked runs, so the behaviour reads the new value.
    if (c->kind == Kind::CheckBox) State(control).checked = !State(control).checked;
    behaviour_->Clicked(*this, control);
    return true;
}

void FakeFormView::Type(std::string_view control, const std::u32string& text) {
    ControlState& state = State(control);
    for (char32_t character : text) {
        // A refused character is dropped and the rest of the text is still typed.
        if (behaviour_ != nullptr && !behaviour_->AcceptsChar(control, character)) continue;
        if (state.maxLength > 0 && static_cast<int>(state.text.size()) >= state.maxLength) continue;
        // The tests type plain ASCII and a few accented letters: UTF-8 by hand.
        if (character < 0x80) {
            state.text += static_cast<char>(character);
        } else {
            // For example é, U+00E9, becomes the bytes C3 A9.
            state.text += static_cast<char>(0xC0 | (character >> 6));
            state.text += static_cast<char>(0x80 | (character & 0x3F));
        }
    }
}

std::string FakeFormView::Text(std::string_view control) const {
    return control.empty() ? caption_ : State(control).text;
}

void FakeFormView::SetText(std::string_view control, const std::string& text) {
    if (control.empty()) {
        caption_ = text;
    } else {
        State(control).text = text;
    }
}

void FakeFormView::SetItems(std::string_view control, const std::vector<std::string>& items) {
    ControlState& state = State(control);
    state.items = items;
    // An index into the old list may not fit the new one, so nothing stays selected.
    state.itemIndex = -1;
}

void FakeFormView::SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) {
    ControlState& state = State(control);
    state.rows = rows;
    state.selected.clear();
}

void FakeFormView::SetActivePage(std::string_view pages, std::string_view page) {
    const Control* control = form_.Find(page);
    if (control == nullptr || control->parent != pages) ADD_FAILURE() << page << " is no page of " << pages;
    State(pages).activePage = page;
}

void FakeFormView::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
}

void FakeFormView::ShowModal(const platform::forms::Form& form, platform::forms::FormBehaviour& behaviour) {
    dialogs_.emplace_back(form.name);
    // The dialog's view lives only until this call returns, so the handler must not keep a
    // reference to it.
    FakeFormView dialog(form);
    dialog.Start(behaviour);
    if (onModal_) onModal_(dialog, behaviour);
}

void FakeFormView::Wait(const std::function<void()>& work, const std::function<void()>&) {
    ++waits_;
    busy_ = true;
    try {
        work();
    } catch (...) {
        // Without this reset, Busy would stay true after work throws.
        busy_ = false;
        throw;
    }
    busy_ = false;
}

}  // namespace test_support
