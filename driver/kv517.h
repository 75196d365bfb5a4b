/*
 * kv517 power meter driver: one instrument connection per process on a serial port.
 *
 * Call kv517_init first, then any other function as often as needed, and kv517_close
 * last; kv517_init may be called again after kv517_close. Every function returns its
 * result code and also leaves it in kv517_err:
 *
 *     0        success
 *    -1..-6    an argument is out of range (nothing was sent)
 *   221        closing the port failed
 *   230        writing to the port failed
 *   231        reading a reply failed or timed out
 *   232        no connection is open
 *   239        setting the port's time-out failed
 *   240        a command was not acknowledged
 *   301        not allowed in the present rotary-switch position
 *   302        the power options contradict each other
 *   303        overload or blank display in a reading
 *   304        the monitoring function refuses the configuration
 *   400 + n    opening the port failed with the serial layer's (negative) code n
 *
 * COM port n (1 to 8) is the device named by the environment variable KAVLOR_COM<n>,
 * otherwise /dev/ttyS<n-1>.
 *
 * The library starts no thread and has no lock: a process makes one call at a time.
 */
#ifndef KV517_H
#define KV517_H

#if defined(KV517_BUILDING_LIBRARY)
#define KV517_API __attribute__((visibility("default")))
#else
#define KV517_API
#endif

/* Number of values of a memory dump that kv517_buff keeps. */
#define KV517_BUFF_SIZE 525

#ifdef __cplusplus
extern "C" {
#endif

/* Connection. */
KV517_API int kv517_init(int port);
KV517_API int kv517_close(void);

/* Configuration commands. */
KV517_API int kv517_voltage(int mode, int range, int second_display);
KV517_API int kv517_current(int mode, int range, int second_display);
KV517_API int kv517_power(int function, int second_display, int range, int option,
                          int coefficient_flag, double coefficient);
KV517_API int kv517_energy(int second_display, int range);
KV517_API int kv517_resistance(int range, int mode);
KV517_API int kv517_timecos(int rate_code, double cos_phi);
KV517_API int kv517_talker(int on);
KV517_API int kv517_datalogstore(int on);
KV517_API int kv517_surveillance(int on);
KV517_API int kv517_mem(int on);
KV517_API int kv517_lcd(int on);

/* Status, parameters and readings. The outputs are written only on success. */
KV517_API int kv517_status(int* instrument, double* version, int* switch_position,
                           int* selected_function, int* main_display_code, int* second_display_code,
                           int* button);
KV517_API int kv517_param(int* rate_code, int* record_count);
KV517_API int kv517_data(int mode, int record, double* value, int* function_code);

/* Connection state: the open COM port (0 when none) and the last result code. */
KV517_API extern int kv517_port;
KV517_API extern int kv517_err;

/* Status fields of the last status reply. */
KV517_API extern int kv517_instrument;
KV517_API extern double kv517_version;
KV517_API extern int kv517_commut_hard;
KV517_API extern int kv517_commut_soft;
KV517_API extern int kv517_display1;
KV517_API extern int kv517_display2;
KV517_API extern int kv517_range1;
KV517_API extern int kv517_range2;
KV517_API extern int kv517_button;
KV517_API extern int kv517_talk;
KV517_API extern int kv517_remote;
KV517_API extern int kv517_surv;
KV517_API extern int kv517_hold;
KV517_API extern int kv517_menu;
KV517_API extern int kv517_dataout;
KV517_API extern int kv517_store;

/* Recording rate code and stored-record count of the last parameter query. */
KV517_API extern int kv517_freq;
KV517_API extern int kv517_prof;

/* The last decoded value: its text (a single blank after an overload), the value with
 * its multiplier applied, the multiplier and the function code. */
KV517_API extern char kv517_smeasure[20];
KV517_API extern double kv517_dmeasure;
KV517_API extern double kv517_coef;
KV517_API extern int kv517_unit;

/* Values of the last memory dump, in record order. */
KV517_API extern double kv517_buff[KV517_BUFF_SIZE];

#ifdef __cplusplus
}
#endif

#endif /* KV517_H */
