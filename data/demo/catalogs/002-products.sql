-- Catalog 2: Products (menu catalog), with a currency price and a discontinued box; on the
-- web site its items show with web settings 2 and take ratings (10-common.sql).
-- @rows
INSERT INTO qzUserConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (2, 'M', 'Products',
   'SELECT ProductId, ProductName, UnitPrice, Discontinued FROM Products ORDER BY ProductName',
   'Default', NULL, NULL, NULL, NULL, NULL, 2, NULL, 0,
   25, 20, 2, FALSE, 2, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (2, 'Users', 1);
-- @fields
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Product No.',
       qzShortPrompt = 'No.'
 WHERE qzCatalogId = 2 AND qzFieldName = 'ProductId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Product',
       qzShortPrompt = 'Product',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the product a name.'
 WHERE qzCatalogId = 2 AND qzFieldName = 'ProductName';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Price',
       qzShortPrompt = 'Price',
       qzFormatName = 'Currency',
       qzMinimumValue = '0'
 WHERE qzCatalogId = 2 AND qzFieldName = 'UnitPrice';
UPDATE qzUserConfigCatalogDetails
   SET qzFormatName = 'CAST BOOLEAN'
 WHERE qzCatalogId = 2 AND qzFieldName = 'Discontinued';
