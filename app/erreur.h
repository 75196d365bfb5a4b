// The error report: the one message popup through which every module shows a failure.
#pragma once

// Shows error `code` (0..NB_ERREURS-1, or channel * 100 + code for channel 1..4) in the
// current language, in a message popup; returns when it is closed.
void Popup_erreur(int code);
