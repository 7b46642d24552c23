#pragma once
// Before a build run: every group gets a grant row for each catalog of type "M" or "S"
// it lacks, and grants, views, field definitions, last-used views and memberships that
// point at something gone (or refused) are deleted. The names are matched in memory,
// exactly, so a name with an apostrophe is an ordinary name.

#include "platform/ado/Connection.h"

namespace catalog::build {

// The six steps in order. Steps 2 to 6 stop at their first failure with their own
// message; the next step still runs.
void InitializeBuild(const ado::Connection& conn, bool bSystemMode);

void UpdateAllCatalogGroups(const ado::Connection& conn, bool bSystemMode);
void CleanCatalogGroups(const ado::Connection& conn, bool bSystemMode);
void CleanCatalogViews(const ado::Connection& conn, bool bSystemMode);
void CleanCatalogDetails(const ado::Connection& conn, bool bSystemMode);
void CleanLastUsedViews(const ado::Connection& conn);
void CleanGroupUsers(const ado::Connection& conn);

} // namespace catalog::build
