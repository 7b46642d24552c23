#pragma once
// The start-up configuration record of a table set: the row of catalog id -1 in its
// CatalogXe table. Two lines joined by CR LF, no line break at the end:
//   SC,1,<n>,{id,icon,button group,True|False small icons,group caption,display name}*n
//   SI,1,<S|A>,<m>,{icon}*m
// The two texts are encoded with the field encoder. qzConfig holds the text zipped,
// qzPage the same text plain; qzLD (the branding record) is left as it is.

#include "platform/ado/Connection.h"

#include <QString>

namespace catalog {

// The record's text for the set; "" when its catalog or icon query cannot be run.
QString BuildStartupText(bool bSystemMode, const ado::Connection& m_conn);
// The icon line; "" when the icon query cannot be run.
QString BuildIconRecord(bool bSystemMode, const ado::Connection& m_conn);
// Builds and stores the record. Reports nothing; on any failure the row keeps its
// previous content.
void WriteStartupConfig(bool bSystemMode, const ado::Connection& m_conn);

} // namespace catalog
