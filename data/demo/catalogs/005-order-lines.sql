-- Catalog 5: Order Lines (sub-catalog on the Lines page of an order): the product picked
-- from a list, quantity and price, the amount they make and its sum in the footer.
-- @rows
INSERT INTO qzUserConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (5, 'S', 'Order Lines',
   'SELECT LineId, OrderId, ProductId, Quantity, UnitPrice, Quantity * UnitPrice AS Amount
   FROM OrderLines WHERE OrderId = {OrderId} ORDER BY LineId',
   'Default', NULL, NULL, NULL, NULL, NULL, 3, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (5, 'Users', 1);
-- @fields
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Line',
       qzShortPrompt = 'Line'
 WHERE qzCatalogId = 5 AND qzFieldName = 'LineId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Order No.',
       qzShortPrompt = 'Order',
       qzFieldDefaultValue = '{OrderId}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE,
       qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 5 AND qzFieldName = 'OrderId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Product',
       qzShortPrompt = 'Product',
       qzSubCatalogId = 42,
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Choose the product.'
 WHERE qzCatalogId = 5 AND qzFieldName = 'ProductId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Quantity',
       qzShortPrompt = 'Qty',
       qzMinimumValue = '1',
       qzMaximumValue = '9999'
 WHERE qzCatalogId = 5 AND qzFieldName = 'Quantity';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Price',
       qzShortPrompt = 'Price',
       qzFormatName = 'Currency'
 WHERE qzCatalogId = 5 AND qzFieldName = 'UnitPrice';
UPDATE qzUserConfigCatalogDetails
   SET qzFormatName = 'CAST CURRENCY TOTAL',
       qzFieldDisplayChars = 12
 WHERE qzCatalogId = 5 AND qzFieldName = 'Amount';
