// The throwaway databases of the data-layer tests, for the record form's data cycle.
#include "../platform/ado/AdoTestDatabase.cpp"
