// The form host without any toolkit: a fake backend records what the host
// asks of the window and runs the events a test scripts while work runs, as
// a window's loop would.
#include "platform/forms/form_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <thread>

#include "platform/errors.h"
#include "support/fake_form_view.h"

namespace platform::forms {
namespace {

constexpr std::array kControls{
    Control{.name = "edName", .kind = Kind::Edit},
    Control{.name = "laStatus", .kind = Kind::Label},
    Control{.name = "buStart", .kind = Kind::Button},
    Control{.name = "buStop", .kind = Kind::Button, .isCancel = true},
    Control{.name = "pbDone", .kind = Kind::ProgressBar},
};
constexpr Form kForm{.name = "HostForm", .controls = kControls};

// The backend: its log, and the events it handles while waiting.
class FakeNative : public FormNative {
public:
    void Lock(bool locked) override { log.push_back(locked ? "lock" : "unlock"); }
    void PumpUntilDone(DoneSignal& done) override {
        std::mutex mutex;
        std::condition_variable woken;
        bool set = false;
        done.OnSet([&] {
            std::lock_guard lock(mutex);
            set = true;
            woken.notify_one();
        });
        while (!events.empty()) {
            auto event = std::move(events.front());
            events.pop_front();
            event();
        }
        std::unique_lock lock(mutex);
        woken.wait(lock, [&] { return set; });
    }
    void Destroy() override { log.push_back("destroy"); }
    void ShowError(const std::string& text) override { errors.push_back(text); }

    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::deque<std::function<void()>> events;  // run on the window's thread while work runs
};

// The view a behaviour gets: the fake controls, with Wait and Close the host's.
class HostedView : public test_support::FakeFormView {
public:
    HostedView(const Form& form, FormHost& host) : FakeFormView(form), host_(host) {}
    void Wait(const std::function<void()>& work, const std::function<void()>& cancel) override {
        host_.Wait(work, cancel);
    }
    bool Busy() const override { return host_.Busy(); }
    void Close() override { host_.Close(); }

private:
    FormHost& host_;
};

// buStart runs work until it is cancelled (or five seconds); buStop closes;
// whatever `onClick` adds runs first.
class Worker : public FormBehaviour {
public:
    explicit Worker(FakeNative& native) : native_(native) {}
    void Clicked(FormView& view, std::string_view control) override {
        if (onClick) onClick(view, control);
        if (control == "buStart") {
            view.Wait(
                [this] {
                    for (int i = 0; i < 500 && !cancelled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                },
                [this] {
                    ++cancels;
                    native_.log.push_back("cancel");
                    cancelled = true;
                });
            destroyedWhenWaitReturned = Destroyed();
        } else if (control == "buStop") {
            view.Close();
            destroyedAfterClose = Destroyed();
        }
    }
    bool CloseRequested(FormView&) override {
        ++closeRequests;
        return allowClose;
    }
    bool Destroyed() const { return std::count(native_.log.begin(), native_.log.end(), "destroy") > 0; }

    std::function<void(FormView&, std::string_view)> onClick;
    std::atomic<bool> cancelled{false};
    int cancels = 0;
    int closeRequests = 0;
    bool allowClose = true;
    bool destroyedWhenWaitReturned = true;
    bool destroyedAfterClose = true;

private:
    FakeNative& native_;
};

class FormHostTest : public ::testing::Test {
protected:
    FakeNative native_;
    FormHost host_{native_};
    HostedView view_{kForm, host_};
    Worker behaviour_{native_};

    void SetUp() override { host_.Start(behaviour_, view_); }
};

TEST(FormHostLocks, WhatAPersonActsOnButNeverTheCancelButton) {
    std::vector<std::string> locked;
    for (const Control& control : kControls)
        if (LockedWhileBusy(control)) locked.emplace_back(control.name);
    EXPECT_EQ(locked, (std::vector<std::string>{"edName", "buStart"}));
}

// However the close is asked while work runs, the work is cancelled, the
// window stays until the event that ran it has ended, then goes without
// asking the behaviour again.
TEST_F(FormHostTest, ACloseAskedDuringWorkCancelsItAndTheWindowGoesOnceItStopped) {
    struct Way {
        const char* name;
        std::function<void(FormHost&)> ask;
    };
    const std::vector<Way> ways = {{"the behaviour's Close (its cancel button)", [](FormHost& h) { h.Clicked("buStop"); }},
                                   {"the window's close button", [](FormHost& h) { h.CloseAsked(); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FakeNative native;
        FormHost host(native);
        HostedView view(kForm, host);
        Worker behaviour(native);
        host.Start(behaviour, view);
        native.events.push_back([&] { way.ask(host); });
        host.Clicked("buStart");
        EXPECT_EQ(native.log, (std::vector<std::string>{"lock", "cancel", "unlock", "destroy"}));
        EXPECT_FALSE(behaviour.destroyedWhenWaitReturned);
        EXPECT_EQ(behaviour.closeRequests, 0);
        EXPECT_FALSE(host.Busy());
        EXPECT_TRUE(native.errors.empty());
    }
}

TEST_F(FormHostTest, ASecondWaitWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    bool refused = false, innerRan = false;
    native_.events.push_back([&] {
        try {
            view_.Wait([&] { innerRan = true; }, [] {});
        } catch (const std::logic_error&) {
            refused = true;
        }
        EXPECT_TRUE(host_.Busy());
        behaviour_.cancelled = true;  // lets the first work end
    });
    host_.Clicked("buStart");
    EXPECT_TRUE(refused);
    EXPECT_FALSE(innerRan);
    EXPECT_EQ(native_.log, (std::vector<std::string>{"lock", "unlock"}));
    EXPECT_FALSE(host_.Busy());
}

// What a behaviour throws becomes the error box; the window stays and takes
// the next event.
TEST_F(FormHostTest, WhatABehaviourThrowsShowsInTheErrorBoxAndTheWindowStays) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"an error of ours", [] { throw AppError("Disco pieno"); }, "Disco pieno"},
        {"anything else", [] { throw 42; }, "Errore imprevisto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        native_.errors.clear();
        int clicks = 0;
        behaviour_.onClick = [&](FormView&, std::string_view control) {
            ++clicks;
            if (control == "edName") c.thrower();
        };
        host_.Clicked("edName");
        EXPECT_EQ(native_.errors, std::vector<std::string>{c.shown});
        host_.Clicked("laStatus");
        EXPECT_EQ(clicks, 2);
        EXPECT_TRUE(native_.log.empty());
    }
    behaviour_.onClick = nullptr;
    // An error of the typed-character filter accepts the character.
    class Picky : public FormBehaviour {
        bool AcceptsChar(std::string_view, char32_t) override { throw AppError("Carattere non valido"); }
    } picky;
    FormHost host(native_);
    host.Start(picky, view_);
    EXPECT_TRUE(host.AcceptsChar("edName", U'x'));
}

TEST_F(FormHostTest, WaitRethrowsWhatTheWorkThrewOnceTheWindowIsUnlocked) {
    EXPECT_THROW(host_.Wait([] { throw AppError("Disco pieno"); }, [] {}), AppError);
    EXPECT_EQ(native_.log, (std::vector<std::string>{"lock", "unlock"}));
    EXPECT_FALSE(host_.Busy());
}

TEST_F(FormHostTest, ACloseFromAnEventWaitsForTheOutermostEventToEnd) {
    behaviour_.onClick = [&](FormView&, std::string_view control) {
        if (control == "edName") host_.Clicked("buStop");  // an event inside an event (a modal box's loop)
    };
    host_.Clicked("edName");
    EXPECT_FALSE(behaviour_.destroyedAfterClose);
    EXPECT_EQ(native_.log, std::vector<std::string>{"destroy"});
}

TEST_F(FormHostTest, WithoutWorkTheBehaviourDecidesAClose) {
    behaviour_.allowClose = false;
    host_.CloseAsked();
    EXPECT_TRUE(native_.log.empty());
    behaviour_.allowClose = true;
    host_.CloseAsked();
    EXPECT_EQ(native_.log, std::vector<std::string>{"destroy"});
    EXPECT_EQ(behaviour_.closeRequests, 2);
}

}  // namespace
}  // namespace platform::forms
