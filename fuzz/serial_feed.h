// A serial layer for the fuzz targets: the bytes an instrument would send come from the fuzzer's
// input, what the program writes is kept, and nothing waits. It defines every function of
// rs232.h, so that a target links it in place of the termios layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every open port reads from these bytes, in order, until they run out; a read then ends as
// a time-out does. Clears what was written.
void SerialFeed(const std::uint8_t* data, std::size_t size);

// What the program wrote since the last SerialFeed.
const std::string& SerialWritten();
