-- Catalog 3: Orders (menu catalog): the customer picked from a list, the order lines on
-- the second page with their total, the overdue row format, the filter tabs "All" and
-- "This year" and the script that dates a new order.
-- @rows
INSERT INTO qzUserConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (3, 'M', 'Orders',
   'SELECT OrderId, OrderDate, CustomerId, DueDate, Shipped,
          (SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) AS Amount,
          Notes
   FROM Orders ORDER BY OrderId',
   'Default', 'Orders', NULL, 'Orders', 'Orders', 'Overdue', 1, NULL, 0,
   19, 30, 2, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (3, 'Users', 1);
INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('Orders', 1, 'Order', 0, 'Date, customer and delivery', 'Notes');
INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('Orders', 2, 'Lines', 5, 'What the customer ordered', NULL);
-- @fields
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Order No.',
       qzShortPrompt = 'Order'
 WHERE qzCatalogId = 3 AND qzFieldName = 'OrderId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Order Date',
       qzShortPrompt = 'Date',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the order a date.'
 WHERE qzCatalogId = 3 AND qzFieldName = 'OrderDate';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Customer',
       qzShortPrompt = 'Customer',
       qzSubCatalogId = 41,
       qzFieldDisplayChars = 30,
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Choose the customer of the order.'
 WHERE qzCatalogId = 3 AND qzFieldName = 'CustomerId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Due Date',
       qzShortPrompt = 'Due'
 WHERE qzCatalogId = 3 AND qzFieldName = 'DueDate';
UPDATE qzUserConfigCatalogDetails
   SET qzFormatName = 'CAST BOOLEAN'
 WHERE qzCatalogId = 3 AND qzFieldName = 'Shipped';
UPDATE qzUserConfigCatalogDetails
   SET qzFormatName = 'CAST CURRENCY TOTAL',
       qzFieldDisplayChars = 12
 WHERE qzCatalogId = 3 AND qzFieldName = 'Amount';
UPDATE qzUserConfigCatalogDetails
   SET qzFormatName = 'CAST MEMO',
       qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 3 AND qzFieldName = 'Notes';
