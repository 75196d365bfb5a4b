// A C program's use of libkv517.so, loaded at run time through the C header.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct DlopenClientResult {
    const char* failure; /* the symbol or step that failed, or 0 */
    int before_init;     /* kv517_status before kv517_init */
    int refused_port;    /* kv517_init(9) */
    int init;
    int port_after_init; /* kv517_port as the program sees it */
    int voltage;
    int status;
    int instrument, switch_position, selected_function, main_code, second_code, button;
    double version;
    int param, rate, count;
    int data;
    double value;
    int function_code;
    char text[20]; /* kv517_smeasure */
    int close;
    int after_close; /* kv517_lcd after kv517_close */
    int err;         /* kv517_err at the end */
};

/* Loads the library at `path`, runs one session on COM port `port` and unloads it. */
void run_dlopen_client(const char* path, int port, struct DlopenClientResult* result);

#ifdef __cplusplus
}
#endif
