-- Catalog 5: Order Lines (sub-catalog on the Lines page of an order): the product picked
-- from a list, quantity and price, the amount they make and its sum in the footer. A line
-- added from its order gets the order's number (the single braces read the order form
-- that opened it) and, when its product is picked, the product's price.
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
   'Default', NULL, NULL, 'Order Lines', NULL, NULL, 3, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (5, 'Users', 1);
-- The pick list's row of the product stands in the script's recordset: its price is the
-- line's price until the user types another.
INSERT INTO qzUserConfigEvents (qzCommandId, qzCommandName, qzCommand)
VALUES (5, 'Price of a picked product', 'DEFINE NUMBER SCREEN_UnitPrice
SCREEN_UnitPrice = {{{UnitPrice}}}');
INSERT INTO qzUserConfigCatalogCollection (qzCollection, qzCommandId, qzDescription, qzEventName, qzQualifier)
VALUES ('Order Lines', 5, 'A picked product brings its price', 'On_FieldPicked', 'ProductId');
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
       qzDisplayOnly = TRUE,
       qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 5 AND qzFieldName = 'OrderId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Product',
       qzShortPrompt = 'Product',
       qzSubCatalogId = 42,
       qzFieldDisplayChars = 30,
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
