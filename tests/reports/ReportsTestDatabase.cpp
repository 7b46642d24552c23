// The throwaway databases of the data-layer tests, for the report formats.
#include "../platform/ado/AdoTestDatabase.cpp"
