#pragma once
// What every toolkit's form window must do alike with work that runs while it
// answers, and with what a behaviour throws: the cases, written once; each
// toolkit's test gives its window through FormWindowDriver.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/errors.h"
#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_table.h"

namespace form_cases {

using platform::forms::Control;
using platform::forms::FormBehaviour;
using platform::forms::FormView;
using platform::forms::Kind;

constexpr std::array kControls{
    Control{.name = "edName", .kind = Kind::Edit, .left = 8, .top = 8, .width = 120, .height = 21},
    Control{.name = "buStart", .kind = Kind::Button, .caption = "Avvia", .left = 8, .top = 40, .width = 75,
            .height = 25},
    Control{.name = "buFail", .kind = Kind::Button, .caption = "Sbaglia", .left = 88, .top = 40, .width = 75,
            .height = 25},
    Control{.name = "buStop", .kind = Kind::Button, .caption = "Annulla", .left = 168, .top = 40, .width = 75,
            .height = 25, .isCancel = true},
};
constexpr platform::forms::Form kForm{.name = "WorkForm", .caption = "Lavoro", .clientWidth = 252, .clientHeight = 75,
                                      .controls = kControls};

// One toolkit's window of a form, as a person and the test's clock use it.
class FormWindowDriver {
public:
    virtual ~FormWindowDriver() = default;
    // Opens kForm, shown, driven by `behaviour`.
    virtual void Open(FormBehaviour& behaviour) = 0;
    virtual FormView& View() = 0;
    // A person's click on a button (nothing when it is disabled).
    virtual void Click(std::string_view button) = 0;
    // The close button of the title bar.
    virtual void AskToClose() = 0;
    virtual bool IsOpen() = 0;
    // Enabled on the screen (whatever the behaviour set).
    virtual bool Usable(std::string_view control) = 0;
    // Runs `action` on the window's thread soon, from the window's own loop.
    virtual void Soon(std::function<void()> action) = 0;
    // Handles what waits, so that a close decided has happened.
    virtual void Settle() = 0;
    // Once the next message box shows: hands over its text and closes it.
    virtual void AnswerNextBox(std::function<void(const std::string&)> read) = 0;
};

// buStart runs work until it is cancelled (at most five seconds); buStop
// closes the window, unless `onStop` is given to run instead; buFail throws
// what `failure` throws.
class WorkBehaviour : public FormBehaviour {
public:
    explicit WorkBehaviour(FormWindowDriver& window) : window_(window) {}
    void Clicked(FormView& view, std::string_view control) override {
        if (control == "buStart") {
            view.Wait(
                [this] {
                    for (int i = 0; i < 500 && !cancelled; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                },
                [this] {
                    ++cancels;
                    cancelled = true;
                });
            openWhenWorkEnded = window_.IsOpen();
        } else if (control == "buStop") {
            if (onStop) {
                onStop(view);
            } else {
                view.Close();
            }
        } else if (control == "buFail") {
            ++failures;
            failure();
        }
    }
    bool CloseRequested(FormView&) override {
        ++closeRequests;
        return true;
    }

    std::function<void(FormView&)> onStop;
    std::function<void()> failure = [] {};
    std::atomic<bool> cancelled{false};
    int cancels = 0;
    int closeRequests = 0;
    int failures = 0;
    bool openWhenWorkEnded = false;

private:
    FormWindowDriver& window_;
};

// The cancel button and the title bar's close button alike: the work is
// cancelled, the window is still there when it has stopped and goes then,
// without asking the behaviour again.
inline void ACloseAskedDuringWorkCancelsItAndTheWindowGoesOnceItStopped(
    const std::function<std::unique_ptr<FormWindowDriver>()>& make) {
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "the cancel button" : "the close button");
        auto window = make();
        WorkBehaviour behaviour(*window);
        window->Open(behaviour);
        bool stopUsable = false, startLocked = false;
        window->Soon([&] {
            stopUsable = window->Usable("buStop");
            startLocked = !window->Usable("buStart");
            if (byButton) {
                window->Click("buStop");
            } else {
                window->AskToClose();
            }
        });
        window->Click("buStart");
        EXPECT_TRUE(stopUsable);
        EXPECT_TRUE(startLocked);
        EXPECT_EQ(behaviour.cancels, 1);
        EXPECT_TRUE(behaviour.openWhenWorkEnded);
        window->Settle();
        EXPECT_FALSE(window->IsOpen());
        EXPECT_EQ(behaviour.closeRequests, 0);
    }
}

// A Wait asked while one runs (from the cancel button, the one control
// usable meanwhile) is refused; the first one runs on and ends as usual.
inline void ASecondWaitWhileOneRunsIsRefused(const std::function<std::unique_ptr<FormWindowDriver>()>& make) {
    auto window = make();
    WorkBehaviour behaviour(*window);
    window->Open(behaviour);
    bool refused = false, innerRan = false, busyStill = false;
    behaviour.onStop = [&](FormView& view) {
        try {
            view.Wait([&] { innerRan = true; }, [] {});
        } catch (const std::logic_error&) {
            refused = true;
        }
        busyStill = view.Busy();
        behaviour.cancelled = true;  // lets the first work end
    };
    window->Soon([&] { window->Click("buStop"); });
    window->Click("buStart");
    EXPECT_TRUE(refused);
    EXPECT_FALSE(innerRan);
    EXPECT_TRUE(busyStill);
    EXPECT_FALSE(window->View().Busy());
    window->Settle();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(window->Usable("buStart"));
}

// What a behaviour throws shows in the error box, in the behaviour's words;
// the window stays and answers the next click.
inline void WhatABehaviourThrowsShowsInTheErrorBoxAndTheWindowStays(
    const std::function<std::unique_ptr<FormWindowDriver>()>& make) {
    struct Case {
        const char* name;
        std::function<void()> failure;
        const char* shown;
    };
    const std::array cases{Case{"an error of ours", [] { throw platform::AppError("Disco pieno"); }, "Disco pieno."},
                           Case{"anything else", [] { throw 42; }, "Errore imprevisto."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = make();
        WorkBehaviour behaviour(*window);
        window->Open(behaviour);
        behaviour.failure = c.failure;
        std::string shown;
        window->AnswerNextBox([&](const std::string& text) { shown = text; });
        window->Click("buFail");
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(window->IsOpen());
        behaviour.failure = [] {};
        window->Click("buFail");
        EXPECT_EQ(behaviour.failures, 2);
        EXPECT_TRUE(window->Usable("buFail"));
    }
}

}  // namespace form_cases
