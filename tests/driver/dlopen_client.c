/* Written as another program would use the library: plain C, the public header for the
   prototypes, the functions and globals looked up by name. */
#include "dlopen_client.h"

#include "kv517.h"

#include <dlfcn.h>
#include <string.h>

/* Looks `name` up with the type the header gives it (copied, since ISO C has no cast from
   an object pointer to a function pointer). */
#define LOOK_UP(handle, name, result)                                                              \
    __typeof__(&name) name##_at = 0;                                                               \
    {                                                                                              \
        void* found = dlsym(handle, #name);                                                        \
        if (!found) {                                                                              \
            result->failure = #name;                                                               \
            dlclose(handle);                                                                       \
            return;                                                                                \
        }                                                                                          \
        memcpy(&name##_at, &found, sizeof found);                                                  \
    }

/* Acts as a plain C client of the shared library: it opens it at run time, finds the functions and
   globals it needs, plays one fixed session and stores each answer in the caller's result. All
   lookups come before the first call, so a missing symbol ends the run with its name in failure
   and no session started. The order of the calls is part of the check, since status is asked once
   before init and once after, and the LCD call follows close. */
void run_dlopen_client(const char* path, int port, struct DlopenClientResult* result) {
    /* Clearing the struct leaves failure null, which is how the caller recognises a run that
       reached the end. */
    memset(result, 0, sizeof *result);
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        result->failure = "dlopen";
        return;
    }
    LOOK_UP(library, kv517_init, result)
    LOOK_UP(library, kv517_voltage, result)
    LOOK_UP(library, kv517_status, result)
    LOOK_UP(library, kv517_param, result)
    LOOK_UP(library, kv517_data, result)
    LOOK_UP(library, kv517_lcd, result)
    LOOK_UP(library, kv517_close, result)
    LOOK_UP(library, kv517_port, result)
    LOOK_UP(library, kv517_err, result)
    LOOK_UP(library, kv517_smeasure, result)

    result->before_init = kv517_status_at(
        &result->instrument, &result->version, &result->switch_position, &result->selected_function,
        &result->main_code, &result->second_code, &result->button);
    /* Port 9 is tried before the real port, so the next call also shows that a refused init does
       not prevent a later good one. */
    result->refused_port = kv517_init_at(9);
    result->init = kv517_init_at(port);
    result->port_after_init = *kv517_port_at;
    result->voltage = kv517_voltage_at(1, 2, 10);
    result->status = kv517_status_at(&result->instrument, &result->version,
                                     &result->switch_position, &result->selected_function,
                                     &result->main_code, &result->second_code, &result->button);
    result->param = kv517_param_at(&result->rate, &result->count);
    result->data = kv517_data_at(4, 1, &result->value, &result->function_code);
    /* At most 19 of the 20 bytes are written, so the last one stays zero from the memset and text
       is terminated even when the source is longer. */
    strncpy(result->text, *kv517_smeasure_at, sizeof result->text - 1);
    result->close = kv517_close_at();
    result->after_close = kv517_lcd_at(1);
    /* The global lives in the library's own memory, so it has to be read before dlclose. */
    result->err = *kv517_err_at;
    dlclose(library);
}
