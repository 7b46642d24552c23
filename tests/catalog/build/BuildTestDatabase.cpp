// The throwaway databases of the data-layer tests, shared here.
#include "../../platform/ado/AdoTestDatabase.cpp"
