// Small services shared by the application and the driver library (no Qt).
#pragma once

// Waits the given number of seconds (nothing for zero or less).
void Delay(double seconds);

// Converts the text to capitals in place: ASCII letters and the accented letters of the
// Latin-1 range (UTF-8). Other characters are left as they are. Does nothing for nullptr.
void StringUpperCase(char* text);

// Sets `count` bytes of the buffer, from byte `start` on, to `value`. Does nothing for a null
// buffer, a negative start or a count of zero or less.
void FillBytes(void* buffer, int start, int count, int value);
