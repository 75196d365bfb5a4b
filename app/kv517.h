// The application's kv517 driver: up to four instruments, one serial port each. Every call
// takes the port of the channel; nothing is checked or remembered per port. What a call
// decodes lands in the module's globals below, one set shared by all ports, and a caller
// reads it right after the call that filled it.
//
// Result codes: 0 success, 221 close failed, 230 write failed, 231 read failed or timed
// out, 240 no acknowledgement, 301 not allowed in the present switch position, 303
// overload, 304 monitoring on (configuration) or a blank or unreadable reading, 305
// overload of a negative reading, 306 NAK received; kv517_status gives -1 for the
// main-display mode 8, kv517_init the serial layer's negative code when the port does not
// open.
#ifndef KAVLOR_KV517_H
#define KAVLOR_KV517_H

// Result code of the last operation.
extern int kv517_err;

// Status fields of the last status reply, whichever port it came from.
extern int kv517_instrument;
extern double kv517_version;
extern int kv517_commut_hard;
extern int kv517_commut_soft;
extern int kv517_display1;
extern int kv517_display2;
extern int kv517_range1;
extern int kv517_range2;
extern int kv517_button;
extern int kv517_talk;
extern int kv517_remote;
extern int kv517_surv;
extern int kv517_hold;
extern int kv517_menu;
extern int kv517_dataout;
extern int kv517_store;

extern int kv517_freq; // recording rate in seconds (last rate reply)
extern int kv517_prof; // number of stored records (last count reply)

// Last value: its six-character text (also written by max_gamme1/max_gamme2 and the
// callers), the multiplier and unit letters of its frame, the number and its flag
// (8 'L', 9 'C', 99 '>', 0 otherwise).
extern char kv517_smeasure[20];
extern char kv517_umeasure[20];
extern double kv517_dmeasure;
extern int kv517_unit;

// Opens the port (1200 baud 8N1) and the dialogue, and reads the status.
int kv517_init(int port);
// Configuration of the measured function; each tests the status fields of the last status
// query, then sends its commands as acknowledged commands, stopping at the first failure.
int kv517_voltage(int port, int mode, int range, int selection);
int kv517_current(int port, int mode, int range, int selection);
int kv517_power(int port, int function, int selection, int range, int option, int coefficientFlag,
                double coefficient);
int kv517_energy(int port, int selection, int range);
int kv517_resistance(int port, int range, int mode);
// Status query into the status fields.
int kv517_status(int port);
// Recording rate (seconds) and stored-record count. A rate reply outside the instrument's rate
// table is a failed read (231): the rate and the count are left as they were.
int kv517_param(int port, int* rate, int* count);
// Types 0 to 5: decodes the reply to the value request the caller has written ("30\r" or
// "31\r"); type 6: the function number (0..12) of stored record `record`.
// Type 7, the memory dump (`record`, `value` and `code` unused): sets Acq.intervalle_lecture
// to the instrument's recording rate, prepares the data windows (maj_connexion), then reads
// every stored record, at most NB_POINTS, into point[0] and one data-table line each, while
// the progress popup whose handle is in Fen_princ[PANEL_PROGRESSION] shows the percentage.
// Acq.nb_mesures is the number of readings stored: the count announced, or the readings
// received before a failure. 231 also when the sample arrays could not be allocated.
int kv517_data(int port, int type, int record, double* value, int* code);
// Ends the dialogue and closes the port.
int kv517_close(int port);

// The three exchanges.
int kv517_send(int port, const char* command, int count);     // acknowledged command
int kv517_write_data(int port, const char* bytes, int count); // request, no acknowledgement
int kv517_read_data(int port, char* buffer, int count, int terminator); // reply line
// Reads and decodes one value frame into the module's globals; its result is kv517_err.
int kv517_decode(int port);

// Overload substitutes: the end of the range that the overloaded display of `channel`
// (0..3) was on, by its function (Mesure[channel].fonction1 or .fonction2) and the point
// of kv517_smeasure; the text goes into kv517_smeasure. `code` 305 gives the negative end
// where the range is signed; any other code is taken as 303.
double max_gamme1(int channel, int code);
double max_gamme2(int channel, int code);

#endif
