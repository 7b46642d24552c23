#pragma once
// The numbers of the data layer's enumerations, as programs written against ADO use them,
// and the description of one result column.

#include <QString>
#include <QVariant>

namespace ado {

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum ConnectModeEnum { adModeUnknown = 0, adModeShareExclusive = 12 };
enum CursorTypeEnum {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3
};
enum LockTypeEnum {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum SearchDirectionEnum { adSearchBackward = -1, adSearchForward = 1 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3, adAffectAllChapters = 4 };
enum ResyncEnum { adResyncUnderlyingValues = 1, adResyncAllValues = 2 };
enum CommandTypeEnum {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdTableDirect = 512
};
enum SchemaEnum {
    adSchemaColumns = 4,
    adSchemaCheckConstraints = 5,
    adSchemaIndexes = 12,
    adSchemaTables = 20,
    adSchemaViews = 23,
    adSchemaForeignKeys = 27,
    adSchemaPrimaryKeys = 28
};
// Provider kinds of a connection string: 1 the embedded file database, 2 the server, 3 ODBC.
enum ProviderKind { ProviderOther = 0, ProviderJet = 1, ProviderSqlServer = 2, ProviderOdbc = 3 };

enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205
};

enum FieldAttributeEnum {
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000
};

// What the data layer knows of one result column from preparing its statement.
struct ColumnInfo {
    QString name;
    int type = adVarWChar; // DataTypeEnum
    qint64 definedSize = 255;
    int precision = 255;
    int numericScale = 255;
    bool nullable = true;
    QString baseTable; // empty: not a column of a table (an expression)
    QString baseColumn;
    bool key = false;
    bool autoIncrement = false;
    bool generated = false; // a table column the engine computes from the row: it takes no value
    bool typeKnown = true; // false: an expression whose type shows only in its values
};

} // namespace ado
