-- Catalog 1: Customers (menu catalog), with its country pick list and notes.
-- @rows
INSERT INTO qzUserConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (1, 'M', 'Customers',
   'SELECT CustomerId, CustomerName, City, Country, Phone, Notes FROM Customers ORDER BY CustomerName',
   'Default', NULL, NULL, NULL, NULL, NULL, 2, NULL, 0,
   21, 10, 2, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (1, 'Users', 1);
-- @fields
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Customer No.',
       qzShortPrompt = 'No.'
 WHERE qzCatalogId = 1 AND qzFieldName = 'CustomerId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Customer',
       qzShortPrompt = 'Customer',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the customer a name.'
 WHERE qzCatalogId = 1 AND qzFieldName = 'CustomerName';
UPDATE qzUserConfigCatalogDetails
   SET qzSubCatalogId = 40
 WHERE qzCatalogId = 1 AND qzFieldName = 'Country';
UPDATE qzUserConfigCatalogDetails
   SET qzFormatName = 'CAST MEMO'
 WHERE qzCatalogId = 1 AND qzFieldName = 'Notes';
