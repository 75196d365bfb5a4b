// What the frame and settings tests share: a program directory of their own, the fixture
// resource file, a popup handler that records and answers from a queue, callbacks that record
// the menu items they are called for, and the shared state put back as at load.
#pragma once

#include "callbacks.h"
#include "callbacks_menus.h"
#include "../support/app_state.h"
#include "kavlor.h"
#include "main.h"
#include "popup_handler.h"
#include "ui.h"
#include "utility.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace frame_test {

inline std::vector<PopupRequest> popups;
inline std::deque<int> answers;
inline std::vector<int> fenetre_items; // Window-menu items called
inline std::vector<int> fichier_items; // File-menu items called

inline void test_fenetre(int, int item, void*, int) {
    fenetre_items.push_back(item);
}
inline void test_fichier(int, int item, void*, int) {
    fichier_items.push_back(item);
}

// The popups shown, one line each, for failure messages.
inline std::string shown() {
    std::string text;
    for (const PopupRequest& popup : popups)
        text += "[" + popup.title + "] " + popup.text + "\n";
    return text;
}

inline std::string fixture_path() {
    return FRAME_FIXTURE_UIR;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lines joined with CR LF, each one ended.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Ends a start-up and puts the shared state back as at load, the sample arrays released, so
// that the next start-up begins from nothing.
inline void arreter_et_oublier() {
    arret();
    for (double*& tableau : point) {
        std::free(tableau);
        tableau = nullptr;
    }
    std::free(ptx);
    ptx = nullptr;
    reset_shared_state();
}

// A fresh program directory, the popup recorder and the test callbacks.
class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("kavlor-frame-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
        // The toolbar's images, which the build copies to the real program directory.
        SetProgramDirectoryForTesting("");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(GetProjectDir()) / "toolbar", directory_ / "toolbar");
        SetProgramDirectoryForTesting(directory_.string());
        reset_shared_state();
        popups.clear();
        answers.clear();
        fenetre_items.clear();
        fichier_items.clear();
        enregistrer_callbacks();
        // Stand-ins for the File and Window menus' callbacks.
        enregistrer_callback_menu("Gestion_fenetre", test_fenetre);
        enregistrer_callback_menu("Gestion_fichier", test_fichier);
        previous_ = SetPopupHandler([](const PopupRequest& request) {
            popups.push_back(request);
            PopupAnswer answer;
            // Messages have only OK: the queued answers are for the questions.
            if (request.kind != PopupKind::Message && !answers.empty()) {
                answer.result = answers.front();
                answers.pop_front();
            }
            return answer;
        });
    }

    void TearDown() override {
        for (int panel : Fen_princ) {
            if (panel > 0) DiscardPanel(panel);
        }
        if (Info[0].panel > 0) DiscardPanel(Info[0].panel);
        if (Info[1].panel > 0) DiscardPanel(Info[1].panel);
        SetPopupHandler(previous_);
        SetProgramDirectoryForTesting("");
        std::filesystem::remove_all(directory_);
    }

    std::string path(const char* name) const { return (directory_ / name).string(); }

    std::filesystem::path directory_;
    PopupHandler previous_;
};

} // namespace frame_test
