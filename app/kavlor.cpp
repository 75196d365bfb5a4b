// Definitions of the shared state declared in kavlor.h. Everything starts at zero but the
// initialised data below.
#include "kavlor.h"

EtatAcquisition Acq;
VoieMesure Mesure[NB_VOIES];
ParamDeclenchement Trig[NB_VOIES];
ParamTri Filtr[NB_VOIES];
InfoFenetre Info[NB_FENETRES];
CourbeFonction XY[NB_COURBES];
ConfigExcel Excel;
ConfigWeb Web;

int ExcelAppHandle = 0;
int ExcelWorkbooksHandle = 0;
int ExcelWorkbookHandle = 0;
int ExcelSheetsHandle = 0;
int ExcelWorksheetHandle = 0;
int ExcelRangeHandle = 0;

double* point[NB_AFFICHAGES];
int* ptx;
double* ope;
int pas_x;
char umeasure[NB_AFFICHAGES][24];
double memo_pt[NB_VOIES];
int cmpt_trig;
double mem_hrel;
int val;

int nb_panel;
int grafic;
int menu;
int gToolbar;
int langue = 1; // English until the settings file says otherwise
int color[8];
int colo[11];
int CouleurFond;
char nom[NB_RECENTS][LONG_RECENT];
int fichier_menu[NB_RECENTS];
int top[NB_FENETRES];
int left[NB_FENETRES];
int haut[NB_FENETRES];
int larg[NB_FENETRES];
int rep[5];
std::string rep_ini;
int style_affich[5];
int memo;
double memx;
double memy;
int lancement = 0;
int confDMM = 0;
int com[NB_VOIES];
int check;
char s1[20];
char messageWEB[2][100];
int mois[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int Fen_princ[30];
