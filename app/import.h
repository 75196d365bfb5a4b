// File > Import DataLog: the readings stored in the instrument on channel CH1 become the
// recording, as if it had been recorded: one data-table line per stored reading, CH1's main
// display in point[0] with x positions 0..N-1, and one graph window with the curve.
#pragma once

// The Import item of the File menu (`menuBar` as Gestion_fichier received it).
// With CH1 off it reports error 20 and changes nothing. With no instrument connected the
// import waits behind the Communication dialog (lancement = 10), whose OK calls the item
// again; it then returns false: the File menu skips its common end. Otherwise the import runs
// to its end under the progress popup: CH1 keeps its main display only, with the function of
// the instrument's stored records, CH2..CH4 are switched off, every graph window is closed,
// the reading interval becomes the instrument's recording interval and high-speed mode is
// switched off. A failed download is reported as error 20; the readings received until then
// stay in the table. Returns true.
bool importer_datalog(int menuBar);
