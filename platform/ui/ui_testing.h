// Test harness of the ui layer (GoogleTest): the scripted popup handler and the helpers that
// pump events and drive timers without blocking. Include it from tests only.
#pragma once

#include "popup_handler.h"
#include "ui.h"
#include "ui_testing_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

inline const char* PopupKindName(PopupKind kind) {
    switch (kind) {
    case PopupKind::Message: return "message";
    case PopupKind::Generic: return "generic";
    case PopupKind::Prompt: return "prompt";
    case PopupKind::FileSelect: return "file selection";
    case PopupKind::DirectorySelect: return "directory selection";
    case PopupKind::Print: return "print";
    }
    return "?";
}

// While alive, answers every blocking popup from a queue instead of showing it, and records
// each one. A popup with no queued answer, or of another kind than the queued answer, fails
// the test (and is answered as cancelled); answers left unused fail it at the end.
//
//     ScriptedPopups popups;
//     popups.Expect(PopupKind::Generic, 1);          // the next popup: choose button 1
//     popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, "/tmp/run.dat");
//     ... run the code ...
//     EXPECT_EQ(popups.Seen().at(0).title, "Quit");
class ScriptedPopups {
  public:
    ScriptedPopups() {
        previous_ =
            SetPopupHandler([this](const PopupRequest& request) { return Answer(request); });
    }
    ~ScriptedPopups() {
        SetPopupHandler(std::move(previous_));
        for (const Scripted& left : queue_)
            ADD_FAILURE() << "a scripted answer to a " << PopupKindName(left.kind)
                          << " popup was not used";
    }
    ScriptedPopups(const ScriptedPopups&) = delete;
    ScriptedPopups& operator=(const ScriptedPopups&) = delete;

    // Queues the answer to the next popup: the result (button number, FILE_SELECT_ code,
    // 1/0) and the text (response, path, directory).
    ScriptedPopups& Expect(PopupKind kind, int result, std::string text = {}) {
        queue_.push_back({kind, {result, std::move(text)}});
        return *this;
    }

    const std::vector<PopupRequest>& Seen() const { return seen_; }
    std::size_t Pending() const { return queue_.size(); }

  private:
    struct Scripted {
        PopupKind kind;
        PopupAnswer answer;
    };

    static std::string Describe(const PopupRequest& request) {
        std::ostringstream text;
        text << PopupKindName(request.kind) << " popup titled \"" << request.title << "\" saying \""
             << request.text << "\"";
        return text.str();
    }

    static PopupAnswer Cancelled(const PopupRequest& request) {
        switch (request.kind) {
        case PopupKind::Message: return {1, {}};
        case PopupKind::Generic:
        case PopupKind::Prompt:
            return {request.escapeButton > 0 ? request.escapeButton
                                             : static_cast<int>(request.buttons.size()),
                    {}};
        default: return {0, {}};
        }
    }

    PopupAnswer Answer(const PopupRequest& request) {
        seen_.push_back(request);
        if (queue_.empty()) {
            ADD_FAILURE() << "unexpected " << Describe(request);
            return Cancelled(request);
        }
        Scripted next = queue_.front();
        queue_.pop_front();
        if (next.kind != request.kind) {
            ADD_FAILURE() << "expected a " << PopupKindName(next.kind) << " popup, got a "
                          << Describe(request);
            return Cancelled(request);
        }
        return next.answer;
    }

    PopupHandler previous_;
    std::deque<Scripted> queue_;
    std::vector<PopupRequest> seen_;
};
