// The throwaway databases of the data-layer tests, for the main window.
#include "../platform/ado/AdoTestDatabase.cpp"
