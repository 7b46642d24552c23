// The throwaway databases of the data-layer tests, for the grid services.
#include "../platform/ado/AdoTestDatabase.cpp"
