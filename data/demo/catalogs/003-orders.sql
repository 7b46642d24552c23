-- Catalog 3: Orders (menu catalog): the customer picked from a list, the order lines on
-- the second page with their total, the overdue row format, the filter tabs "All" and
-- "This year", the script that dates a new order, the schedule "Orders by due date"
-- (settings 1, 10-common.sql) and the form's toolbar with the order's report.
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
   'Default', 'Orders', 'Orders', 'Orders', 'Orders', 'Overdue', 1, NULL, 0,
   19, 30, 2, FALSE, 1, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (3, 'Users', 1);
INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('Orders', 1, 'Order', 0, 'Date, customer and delivery', 'Notes');
INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('Orders', 2, 'Lines', 5, 'What the customer ordered', NULL);
-- The toolbar "Orders" of the form: the previous and the next order (named, since the
-- icon library has no arrows), and the order's
-- stored report, reports/order.qzr of the program folder (data/demo/reports, copied there
-- by the build), which gets the order's number as {?LINKFIELD2}.
INSERT INTO qzUserConfigCatalogBar (qzBarID, qzToolbarName, qzButtonRow, qzBarDescription,
  qzBandName, qzDocking, qzFloating, qzToolbarStyle, qzToolbarSwitch, qzToolbarText,
  qzBackPictureId, qzBackPictureStyle, qzUseDefaultColors, qzBackColor, qzForeColor)
VALUES (1, 'Orders', 1, 'Order commands', 'ORDER', 'TOP FIXED', FALSE, 0, FALSE, NULL, 0, NULL,
  TRUE, 0, 0);
INSERT INTO qzUserConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (1, 'Previous order', 'RPRV', 'Previous', 'Previous order', 0, 0, NULL, NULL, NULL, 0, 0, FALSE);
INSERT INTO qzUserConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (2, 'Next order', 'RNXT', 'Next', 'Next order', 0, 0, NULL, NULL, NULL, 0, 0, FALSE);
INSERT INTO qzUserConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (3, 'Order report', 'WIZ', 'Order Report', 'This order with its lines and their total, to view, print or export',
  500, 0, NULL, NULL, 'qzReports.CRunRep', 0, 0, FALSE);
INSERT INTO qzUserConfigCatalogToolParams (qzToolId, qzParamId, qzLinkField, qzLinkValue)
VALUES (3, 1, 'reports/order.qzr', NULL);
INSERT INTO qzUserConfigCatalogToolParams (qzToolId, qzParamId, qzLinkField, qzLinkValue)
VALUES (3, 2, 'OrderId', NULL);
INSERT INTO qzUserConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 1, 0, 1, 0);
INSERT INTO qzUserConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 2, 0, 2, 0);
INSERT INTO qzUserConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 3, 0, 3, 0);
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
