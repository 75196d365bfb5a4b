// The fuzz targets link with --wrap=_Z5Delayd: the protocol's waits (Delay) take no time, so
// that an input runs in microseconds. Only the program's calls are wrapped.
extern "C" void __wrap__Z5Delayd(double) {}
