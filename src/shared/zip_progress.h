#pragma once
// The archive component's progress window, and what the pieces of one add
// share while libzip writes the archive.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "shared/zip_messages.h"

namespace shared {

// Shown only when asked for: first "wait ...", then the name of each member
// as it begins. Without a window nothing is shown and nothing cancels.
class ZipProgress {
public:
    ZipProgress(platform::Ui& ui, bool show) {
        if (!show) return;
        window_ = ui.BeginProgress();
        if (window_) {
            window_->SetText(std::string(zipmsg::kProgressFirstText));
            window_->SetFraction(0.0);
        }
    }
    void ShowFile(const std::string& name) {
        if (window_ && name != shownName_) {
            shownName_ = name;
            window_->SetText(name);
        }
    }
    void SetFraction(double done) {
        if (window_) window_->SetFraction(done);
    }
    // Lets the window handle pending input; true once Cancel was pressed.
    bool CancelRequested() { return window_ && window_->CancelRequested(); }

private:
    std::unique_ptr<platform::Progress> window_;
    std::string shownName_;
};

// Shared by the file sources of one add and libzip's callbacks. libzip is C:
// an exception from the window is kept here and rethrown after it returns.
//
// The bar follows bytes: each member of the archive being written weighs its
// size (a new file its length, a member copied over its compressed length).
// libzip reports members copied over as a fraction of the member count, in
// slices of equal width; the file sources report the bytes libzip has read of
// each new file. Both are turned into the share of all bytes written so far,
// so that a large member moves the bar across its own share.
struct AddProgressState {
    ZipProgress* window = nullptr;
    uint64_t bytesSinceCheck = 0;
    bool cancelRequested = false;
    std::exception_ptr failure;

    // Weight of each member in the order libzip writes them (filled before the close).
    std::vector<uint64_t> weights;
    // The position in `weights` of the member each file source writes, by source number.
    std::vector<size_t> sourceMember;
    double shown = 0.0;

    // libzip's overall fraction (member j of n covers [j/n, (j+1)/n)).
    void ArchiveProgress(double fraction) {
        if (weights.empty()) return;
        const double scaled = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(weights.size());
        const size_t member = std::min(static_cast<size_t>(scaled), weights.size() - 1);
        Show(member, scaled - static_cast<double>(member));
    }
    // `done` of `size` bytes of the new file with source number `source` read.
    void SourceProgress(size_t source, uint64_t done, uint64_t size) {
        if (source >= sourceMember.size() || size == 0) return;
        Show(sourceMember[source], static_cast<double>(done) / static_cast<double>(size));
    }

    // True when the add must stop (cancelled, or the window failed).
    bool ShouldStop() {
        if (cancelRequested || failure) return true;
        try {
            cancelRequested = window && window->CancelRequested();
        } catch (...) {
            failure = std::current_exception();
        }
        return cancelRequested || failure;
    }

private:
    void Show(size_t member, double withinMember) {
        uint64_t total = 0, before = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            total += weights[i];
            if (i < member) before += weights[i];
        }
        if (total == 0 || !window) return;
        const double fraction =
            (static_cast<double>(before) + std::clamp(withinMember, 0.0, 1.0) * static_cast<double>(weights[member])) /
            static_cast<double>(total);
        // Never backwards: libzip's own report of a new file lags behind the source's.
        if (fraction <= shown) return;
        shown = fraction;
        window->SetFraction(fraction);
    }
};

}  // namespace shared
