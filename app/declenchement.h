// The trigger wait: while a recording waits for its trigger, the trigger timer of the main
// window polls the condition (the channels' levels, slopes and windows, a delay after Run, or an
// absolute date and time). The poll that fires writes the recording's first line and hands over
// to the reading timers.
#pragma once

// Timer callback of TIMER_DECLENCH. Only EVENT_TIMER_TICK does anything; Run calls it once
// straight away when it arms the trigger timer. Returns 0.
int trigger(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
