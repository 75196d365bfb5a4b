// Test hooks of the utility layer: a clock and a program directory chosen by the test.
#pragma once

#include <functional>
#include <string>

struct LocalDateTime {
    int year, month, day, hour, minute, second;
};

// DateStr, TimeStr, GetSystemDate and CVI_GetSystemTime take the local time from `clock`;
// an empty function gives the real clock back.
void SetLocalTimeForTesting(std::function<LocalDateTime()> clock);

// GetProjectDir gives `directory`; an empty text gives the executable's directory back.
void SetProgramDirectoryForTesting(const std::string& directory);
