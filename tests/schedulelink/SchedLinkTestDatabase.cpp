// The throwaway databases of the data-layer tests, for the schedule link.
#include "../platform/ado/AdoTestDatabase.cpp"
