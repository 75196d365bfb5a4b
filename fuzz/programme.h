// What the settings and recording targets share: a program directory of their own (the
// resources of the build's program directory linked into a fresh folder), popups answered
// without showing anything, and file helpers.
#pragma once

#include "popup_handler.h"

#include <cstdint>
#include <string>

namespace fuzz {

// Creates the program directory (once, removed at exit) on Qt's offscreen platform and
// registers the program's callbacks. Returns the directory.
const std::string& PrepareProgramDirectory();

// Popups are answered as a person who accepts would: OK, the first button, and for a file
// selection `fileToSelect` as a new file. PopupsShown counts the messages and questions (not
// the file selections) shown since it was last reset.
void AnswerPopups();
int PopupsShown(bool reset = true);
inline std::string fileToSelect;

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    WriteBytes(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace fuzz
